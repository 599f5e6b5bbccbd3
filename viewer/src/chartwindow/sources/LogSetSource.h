#pragma once

#include <span>

#include "viewer/chartwindow/ChartKeys.h"
#include "viewer/chartwindow/SeriesSource.h"

namespace document {
class LogDocument;
struct DocumentChange;
}  // namespace document

namespace viewer {

// A field's or a channel's stored records in the open log set: every record drawn, at its
// number or at its UTC time, kept up to date as the document changes (new records extend the
// samples, a read of the set reads them again).
class LogSetSource : public SeriesSource {
  Q_OBJECT

 public:
  LogSetSource(const document::LogDocument& document, Quantity quantity, KeyScale scale);

  std::optional<SeriesStatistics> Statistics(KeySpan span) override;
  std::optional<double> SecondsOf(size_t sample) const override;

 private:
  void Read();
  void Apply(const document::DocumentChange& change);
  // A channel's values as the document keeps them; none when it is no longer defined.
  std::span<const double> ChannelValues() const;
  const LogTimes* Times() const;

  const document::LogDocument& document_;
  KeyScale scale_;
  StatisticsSums all_;  // of every sample: the figures of a view that shows them all
};

}  // namespace viewer
