#pragma once

#include "archive/Passes.h"
#include "channels/ChannelDefinition.h"
#include "viewer/chartwindow/SeriesSource.h"

namespace document {
class ArchiveReader;
}

namespace viewer {

// A field's records in one pass of the archive, or a channel computed from them, keyed by the
// seconds since the pass began, so that passes lie over one another. Named after the quantity
// and the pass's start ("BattVolt0 2017-03-02 12:04"). The pass's records are read once, on the
// reader's thread.
class PassSource : public SeriesSource {
  Q_OBJECT

 public:
  // A channel's definitions are its own and those before it.
  PassSource(document::ArchiveReader& reader, Quantity quantity,
             std::vector<channels::ChannelDefinition> definitions, archive::Pass pass,
             QString name);

  QString Name() const override { return name_; }
  std::optional<SeriesStatistics> Statistics(KeySpan span) override;
  std::optional<double> SecondsOf(size_t sample) const override;

 private:
  archive::Pass pass_;
  QString name_;
  bool read_ = false;
};

// The name of a field's series for a pass: the field and the pass's start to the minute, or to
// the second where another pass starts in the same minute.
QString PassSeriesName(const QString& field, const archive::Pass& pass, bool toTheSecond);

}  // namespace viewer
