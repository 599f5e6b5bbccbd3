#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "channels/ChannelDefinition.h"
#include "viewer/chartwindow/SeriesSource.h"

namespace document {
class ArchiveReader;
}

namespace viewer {

// A field or a channel over the archive, on the UTC axis: over a long view the mean of each
// bucket of the reduced data at the bucket's middle, with its lowest and highest record as a
// band and a break wherever a bucket holds no record; over a view of kRecordsSpan or less the
// records themselves. Reads run on the reader's thread; an answer for a view the user has left
// is dropped. Statistics are those of the records, whatever is drawn.
class ArchiveSource : public SeriesSource {
  Q_OBJECT

 public:
  // A channel's definitions are its own and those before it, which it may use.
  ArchiveSource(document::ArchiveReader& reader, Quantity quantity,
                std::vector<channels::ChannelDefinition> definitions = {});

  // Views no longer than this draw the records themselves.
  static constexpr double kRecordsSpan = 2 * 3600;

  void Show(KeySpan view, int pixels) override;
  std::optional<SeriesStatistics> Statistics(KeySpan span) override;
  std::optional<double> SecondsOf(size_t sample) const override;

 private:
  struct Read {
    std::optional<KeySpan> span;  // none: the whole archive
    int buckets = 0;
    bool records = false;
  };
  void Ask(Read read);
  void AskFigures(KeySpan span);
  // A station imported: what is drawn and its figures are read again.
  void ReadAgain();
  void Failed(const QString& message);

  document::ArchiveReader& reader_;
  std::vector<channels::ChannelDefinition> definitions_;
  // The newest read and figures asked for: a job asked before a newer one of its kind is not
  // run, and its answer is dropped. Shared with the jobs, which may outlive the source.
  std::shared_ptr<std::atomic<uint64_t>> asked_ = std::make_shared<std::atomic<uint64_t>>(0);
  std::shared_ptr<std::atomic<uint64_t>> figuresAsked_ = std::make_shared<std::atomic<uint64_t>>(0);
  std::optional<Read> drawn_;         // what the samples are
  std::optional<KeySpan> figuresOf_;  // the span of the figures kept or asked for
  std::optional<SeriesStatistics> figures_;
};

}  // namespace viewer
