#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <atomic>
#include <optional>

#include "archive/Import.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QThread;

namespace viewer {

// An import into the archive on a worker thread with a connection of its own: files done of
// files found, the file being read, a Stop button that ends it after the file at hand, and at the
// end a summary in words. Nothing of the window waits for it.
class ImportDialog : public QDialog {
  Q_OBJECT

 public:
  ImportDialog(QString target, QStringList folders, archive::ImportOptions options,
               QWidget* parent = nullptr);
  ~ImportDialog() override;  // stops a running import and waits for its file to end

  void Start();
  void Stop();
  bool Finished() const { return finished_; }
  QString Summary() const;

 signals:
  // The import ended (done, stopped or failed): what was added is in the archive.
  void ended();

 private:
  void FileStarted(const QString& path, int index, int total);
  void ShowFilesDone(int done);
  void End(const std::optional<archive::ImportSummary>& summary, const QString& fault);

  QString target_;
  QStringList folders_;
  archive::ImportOptions options_;
  std::atomic<bool> stop_{false};
  QThread* worker_ = nullptr;
  bool finished_ = false;
  QProgressBar* progress_;
  QLabel* file_;
  QLabel* summary_;
  QPushButton* stopButton_;
  QPushButton* closeButton_;
};

// Files an import finished or passed over, of the files it found.
struct FilesDone {
  int done = 0;
  int of = 0;
};

// The summary of an import in words: where it was stopped, files, frames new and duplicate, the
// sibling logs' entries and the skipped files with their reasons.
QString ImportSummaryText(const archive::ImportSummary& summary,
                          std::optional<FilesDone> stoppedAfter);

}  // namespace viewer
