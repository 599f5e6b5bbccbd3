#pragma once

#include <QString>
#include <memory>
#include <vector>

#include "archive/Passes.h"
#include "viewer/chartwindow/ChartKeys.h"
#include "viewer/chartwindow/SeriesSource.h"

namespace document {
class ArchiveReader;
class LogDocument;
}  // namespace document

namespace viewer {

// Where the chart window's series come from: it makes the sources that show a quantity. The
// window holds one origin at a time and asks it whenever a quantity is added or the key scale
// changes; nothing else in the window knows which origin it is.
class SeriesOrigin {
 public:
  virtual ~SeriesOrigin() = default;
  // The sources that draw the quantity on the scale: one, or one for each compared pass.
  virtual std::vector<std::unique_ptr<SeriesSource>> SourcesOf(const Quantity& quantity,
                                                               KeyScale scale) = 0;
  // The key scales it offers, the first the one it starts on. The window offers Time Axis where
  // there are records and times both.
  virtual std::vector<KeyScale> Scales() const = 0;
  // Whether keys saved in a layout (zoom, cursors) mean the same when it is opened again: record
  // numbers and times do, seconds since a pass began do not.
  virtual bool KeysKeepTheirMeaning() const { return true; }
};

// The open log set: every stored record, at its number or its time.
class LogSetOrigin : public SeriesOrigin {
 public:
  explicit LogSetOrigin(const document::LogDocument& document) : document_(document) {}
  std::vector<std::unique_ptr<SeriesSource>> SourcesOf(const Quantity& quantity,
                                                       KeyScale scale) override;
  std::vector<KeyScale> Scales() const override { return {KeyScale::Records, KeyScale::Utc}; }

 private:
  const document::LogDocument& document_;
};

// The archive: reduced data over long views, records over short ones, at their times only.
class ArchiveOrigin : public SeriesOrigin {
 public:
  // Channels are computed with the document's definitions.
  ArchiveOrigin(document::ArchiveReader& reader, const document::LogDocument& document)
      : reader_(reader), document_(document) {}
  std::vector<std::unique_ptr<SeriesSource>> SourcesOf(const Quantity& quantity,
                                                       KeyScale scale) override;
  std::vector<KeyScale> Scales() const override { return {KeyScale::Utc}; }

 private:
  document::ArchiveReader& reader_;
  const document::LogDocument& document_;
};

// Passes of the archive laid over one another: a series per pass, on the seconds since it began.
class PassesOrigin : public SeriesOrigin {
 public:
  PassesOrigin(document::ArchiveReader& reader, const document::LogDocument& document,
               std::vector<archive::Pass> passes)
      : reader_(reader), document_(document), passes_(std::move(passes)) {}
  std::vector<std::unique_ptr<SeriesSource>> SourcesOf(const Quantity& quantity,
                                                       KeyScale scale) override;
  std::vector<KeyScale> Scales() const override { return {KeyScale::PassSeconds}; }
  bool KeysKeepTheirMeaning() const override { return false; }

 private:
  document::ArchiveReader& reader_;
  const document::LogDocument& document_;
  std::vector<archive::Pass> passes_;
};

// The definitions a channel is computed with: its own and those before it, which it may use;
// none for a field.
std::vector<channels::ChannelDefinition> DefinitionsFor(const Quantity& quantity,
                                                        const channels::ChannelSet& channels);

}  // namespace viewer
