/*
 * Resolves a series name to a catalogued field or to a computed channel and says which rows of
 * reduced data hold it and how its records are read. A field sits at its catalogue position in its
 * log's rows of buckets, owned by the log number; a channel has rows of its own in
 * channel_buckets, owned by its id, one series a row. Callers build a query with RowsQuery, bind
 * parameter 1 through BindOwner, then their own parameters from 2.
 */
#include "SeriesSource.h"

#include "ChannelRecords.h"
#include "telemetry/FieldCatalogue.h"

namespace archive {

std::optional<SeriesSource> SeriesSource::Find(Database& database, std::string_view name) {
  SeriesSource source;
  source.field_ = FindSeries(name);
  if (source.field_) return source;
  // Channels are read only when the name is no field, so a field wins over a channel of the same
  // name. The shared pointer keeps the table that channel_ points into alive for every copy of the
  // source.
  auto channels = std::make_shared<const ArchiveChannels>(ArchiveChannels::Read(database));
  source.channel_ = channels->Find(name);
  if (source.channel_ == nullptr) return std::nullopt;
  source.channels_ = std::move(channels);
  return source;
}

telemetry::LogKind SeriesSource::Log() const { return field_ ? field_->log : channel_->log; }

std::string SeriesSource::Unit() const {
  if (field_) return std::string(SeriesOf(field_->log)[Position()]->unit);
  return channels_->Set().Channels()[channel_->index].definition.unit;
}

int64_t SeriesSource::DerivedUntil() const {
  return field_ ? kDerivedThroughout : channel_->derivedUntil;
}

std::string SeriesSource::RowsQuery(std::string_view columns, std::string_view condition) const {
  return "SELECT " + std::string(columns) +
         (field_ ? " FROM buckets WHERE log = ?" : " FROM channel_buckets WHERE channel_id = ?") +
         " AND level = ? AND " + std::string(condition);
}

void SeriesSource::BindOwner(Statement& statement) const {
  statement.Bind(1, field_ ? static_cast<int64_t>(LogNumber(field_->log)) : channel_->id);
}

size_t SeriesSource::Position() const { return field_ ? static_cast<size_t>(field_->position) : 0; }

size_t SeriesSource::SeriesCount() const { return field_ ? SeriesOf(field_->log).size() : 1; }

void SeriesSource::ForEachValue(Database& database, const TimeRange& range,
                                const std::function<void(double, double)>& visit) const {
  if (field_) {
    const size_t position = Position();
    ForEachRecord(
        database, field_->log, range,
        [&](double time, const std::vector<double>& values) { visit(time, values[position]); });
    return;
  }
  const size_t index = channel_->index;
  ForEachChannelRecord(database, *channels_, channel_->log, range,
                       [&](double time, const channels::ChannelValues& values, int slot) {
                         // Slots count from 1, hence slot - 1 into the channel's values.
                         visit(time, values.Of(index)[static_cast<size_t>(slot - 1)]);
                       });
}

}  // namespace archive
