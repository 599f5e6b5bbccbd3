#pragma once

#include <QString>
#include <map>
#include <memory>
#include <vector>

#include "archive/Passes.h"
#include "viewer/chartwindow/SeriesSamples.h"
#include "viewer/chartwindow/SeriesSource.h"

namespace archive {
class Archive;
}

namespace viewer {

// Passes of the archive laid over one another to compare them: a field gives one series per
// pass, named after the field and the pass's start ("BattVolt0 2017-03-02 12:04"), whose keys
// are the seconds since the pass began.
class PassOverlay {
 public:
  PassOverlay(std::shared_ptr<archive::Archive> archive, std::vector<archive::Pass> passes);

  // The series of the field for each pass, oldest pass first.
  std::vector<SeriesSource> SourcesOf(const SeriesSource& field);
  // A series' records; empty for a computed channel (the archive keeps the catalogue's fields)
  // and for a source that is none of this overlay's. When the archive cannot be read, Failure()
  // says why.
  SeriesSamples Read(const SeriesSource& source);
  // The field a series shows; the source itself when it is none of this overlay's.
  SeriesSource FieldOf(const SeriesSource& source) const;
  const QString& Failure() const { return failure_; }

 private:
  struct Member {
    SeriesSource field;
    size_t pass;
  };

  std::shared_ptr<archive::Archive> archive_;
  std::vector<archive::Pass> passes_;
  std::map<QString, Member> members_;  // by the series' name
  QString failure_;
};

}  // namespace viewer
