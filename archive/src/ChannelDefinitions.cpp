// The team's computed channels: kept in the archive, with reduced data of their own.
#include "ArchiveChannels.h"
#include "ChannelBuckets.h"
#include "archive/Archive.h"

namespace archive {
namespace {

struct ChannelRow {
  int64_t id = 0;
  channels::ChannelDefinition definition;
};

// Reads every channel row in id order, including definitions that no longer compile.
std::vector<ChannelRow> ChannelRows(Database& database) {
  std::vector<ChannelRow> rows;
  auto read = database.Prepare("SELECT id, name, unit, expression FROM channels ORDER BY id");
  while (read->Step()) {
    rows.push_back(
        {read->Integer(0),
         {std::string(read->Bytes(1)), std::string(read->Bytes(2)), std::string(read->Bytes(3))}});
  }
  return rows;
}

}  // namespace

std::vector<ArchiveChannel> Archive::Channels() {
  const ArchiveChannels channels = ArchiveChannels::Read(*database_);
  std::vector<ArchiveChannel> list;
  for (const StoredChannel& channel : channels.Stored()) {
    // A channel counts as derived only once its derived_until has reached kDerivedThroughout.
    list.push_back({channels.Set().Channels()[channel.index].definition, channel.log,
                    channel.derivedUntil >= kDerivedThroughout});
  }
  return list;
}

std::vector<channels::ChannelFault> Archive::AddChannel(
    const channels::ChannelDefinition& definition, const ChannelProgress& progress,
    const std::atomic<bool>* stop) {
  // The definition is checked against the channels that compile now. Any fault returns before
  // anything is written.
  const channels::ChannelCheck check = ArchiveChannels::Read(*database_).Set().Check(definition);
  if (!check.Sound()) return check.faults;
  {
    WriteTransaction transaction(*database_);
    auto add = database_->Prepare(
        "INSERT INTO channels (name, unit, expression, derived_until) VALUES (?, ?, ?, ?)");
    add->Bind(1, std::string_view(definition.name));
    add->Bind(2, std::string_view(definition.unit));
    add->Bind(3, std::string_view(definition.expression));
    // kNothingDerived lets the derivation below cover every record for the new channel.
    add->Bind(4, kNothingDerived);
    add->Step();
    transaction.Commit();
  }
  // A derivation stopped partway leaves the channel stored with the derived_until it reached, and
  // a later DeriveChannels goes on from there.
  DeriveChannels(progress, stop);
  return {};
}

bool Archive::DeriveChannels(const ChannelProgress& progress, const std::atomic<bool>* stop) {
  return DeriveChannelBuckets(*database_, progress, stop);
}

void Archive::RemoveChannel(std::string_view name) {
  WriteTransaction transaction(*database_);
  const std::vector<ChannelRow> rows = ChannelRows(*database_);
  // The channels that compile with it and would not without it read it.
  channels::ChannelSet with, without;
  std::optional<int64_t> removed;
  std::string readers;
  for (const ChannelRow& row : rows) {
    // Every row, the removed one included, goes into with; without skips only the removed one.
    const bool sound = with.Add(row.definition).empty();
    if (row.definition.name == name) {
      removed = row.id;
      continue;
    }
    // For channels a, b reading a, and c reading b, removing a lists both b and c: each compiles
    // with a present and fails without it.
    if (!without.Add(row.definition).empty() && sound) {
      readers += (readers.empty() ? "" : ", ") + row.definition.name;
    }
  }
  if (!removed) throw DatabaseError("the archive has no channel " + std::string(name));
  if (!readers.empty()) {
    throw DatabaseError("the channel " + std::string(name) + " is read by " + readers +
                        ": remove those first");
  }
  // The channel's buckets are deleted before its row, both by id, inside the one transaction.
  for (const char* sql :
       {"DELETE FROM channel_buckets WHERE channel_id = ?", "DELETE FROM channels WHERE id = ?"}) {
    auto remove = database_->Prepare(sql);
    remove->Bind(1, *removed);
    remove->Step();
  }
  transaction.Commit();
}

}  // namespace archive
