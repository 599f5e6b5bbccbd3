/*
 * Runs an archive import on a worker QThread and shows its progress and result in a dialog. The
 * listener, called on the worker, queues calls onto the dialog's thread, so the worker never
 * touches the widgets; the dialog's stop flag is shared with the worker as an atomic. When the
 * worker finishes, End is queued; it joins and deletes the thread and shows either
 * ImportSummaryText's report or the first line of the failure. The destructor sets stop and waits,
 * so the worker never outlives the dialog. Start must come first; later Starts while a worker
 * exists do nothing.
 */
#include "viewer/ImportDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <cstring>
#include <memory>

#include "archive/Archive.h"
#include "document/ArchiveTarget.h"
#include "document/QueuedCall.h"
#include "document/TextConversion.h"
#include "telemetry/EscapedText.h"
#include "telemetry/LogTypes.h"

namespace viewer {
namespace {

// Tells the dialog, on its own thread, which file the import reads and how many of its files
// are done, and asks it whether to stop.
class DialogListener : public archive::ImportListener {
 public:
  DialogListener(ImportDialog* dialog, std::atomic<bool>& stop,
                 std::function<void(QString, int, int)> started, std::function<void(int)> done)
      : dialog_(dialog), stop_(stop), started_(std::move(started)), done_(std::move(done)) {}
  // The index is kept for FileFinished, which receives no index of its own.
  void FileStarted(const std::string& path, size_t index, size_t total) override {
    index_ = static_cast<int>(index);
    document::QueueCall(
        dialog_, [started = started_, path = QString::fromStdString(path), index = index_, total] {
          started(path, index, static_cast<int>(total));
        });
  }
  void FileFinished(const std::string& /*path*/, const archive::FileCounts& /*counts*/) override {
    // The files before it, read or passed over, and this one.
    document::QueueCall(dialog_, [done = done_, index = index_] { done(index); });
  }
  // Read atomically, as the dialog sets it on its own thread.
  bool StopRequested() override { return stop_; }

 private:
  ImportDialog* dialog_;
  std::atomic<bool>& stop_;
  std::function<void(QString, int, int)> started_;
  std::function<void(int)> done_;
  int index_ = 0;
};

// A failure in one line: the first line of the message (a server's explanations follow on
// lines of their own), without the server's severity word.
QString FirstLineOf(const QString& fault) {
  // Only the first line is kept, with runs of whitespace collapsed.
  QString line = fault.section('\n', 0, 0).simplified();
  for (const char* severity : {"ERROR:", "FATAL:"}) {
    // "ERROR:  no route", for example, becomes "no route".
    if (line.startsWith(severity)) line = line.mid(static_cast<int>(strlen(severity))).trimmed();
  }
  return line;
}

// Outside text (a path, a reason naming bytes of a log) with its control bytes shown.
QString Escaped(const std::string& text) { return document::FromUtf8(telemetry::Escaped(text)); }

QString Count(int64_t n, const char* one, const char* many) {
  // The word follows the count: Count(1, "file", "files") gives "1 file", and 3 gives "3 files".
  return QString("%1 %2").arg(n).arg(n == 1 ? one : many);
}

}  // namespace

QString ImportSummaryText(const archive::ImportSummary& summary,
                          std::optional<FilesDone> stoppedAfter) {
  QStringList lines;
  if (stoppedAfter) {
    lines << QString("Stopped after %1 of %2 files.").arg(stoppedAfter->done).arg(stoppedAfter->of);
  }
  lines << QString("%1 read: %2 new, %3 already in the archive.")
               .arg(Count(summary.files, "file", "files"))
               .arg(Count(summary.framesNew, "frame", "frames"))
               .arg(summary.framesDuplicate);
  QStringList entries;
  for (const telemetry::LogType& type : telemetry::LogTypes()) {
    // Only logs whose records use the entry layout have a new-entry count.
    if (type.layout != telemetry::RecordLayout::Entry) continue;
    entries << QString("%1: %2 new")
                   .arg(document::FromUtf8(type.recordsWord))
                   .arg(summary.EntriesNew(type.kind));
  }
  if (!entries.isEmpty()) lines << entries.join(", ") + ".";
  if (!summary.stations.empty()) {
    QStringList stations;
    for (const std::string& s : summary.stations)
      stations << document::FromUtf8(telemetry::Escaped(s));
    lines << "Stations: " + stations.join(", ") + ".";
  }
  QStringList files;
  QStringList skippedLines;
  for (const archive::SkippedFile& file : summary.skipped) {
    if (file.line == 0) {
      files << QString("  %1: %2").arg(Escaped(file.file), Escaped(file.reason));
    } else {
      skippedLines << QString("  %1 line %2: %3")
                          .arg(Escaped(file.file))
                          .arg(file.line)
                          .arg(Escaped(file.reason));
    }
  }
  if (files.isEmpty()) {
    lines << "No file was skipped.";
  } else {
    // A count heading is followed by one indented line per file.
    lines << Count(files.size(), "file skipped:", "files skipped:") << files;
  }
  if (!skippedLines.isEmpty()) {
    lines << Count(skippedLines.size(), "line skipped:", "lines skipped:") << skippedLines;
  }
  return lines.join('\n');
}

ImportDialog::ImportDialog(QString target, QStringList folders, archive::ImportOptions options,
                           QWidget* parent)
    : QDialog(parent),
      target_(std::move(target)),
      folders_(std::move(folders)),
      options_(std::move(options)),
      progress_(new QProgressBar),
      file_(new QLabel("Looking for logs...")),
      summary_(new QLabel),
      stopButton_(new QPushButton("Stop")),
      closeButton_(new QPushButton("Close")) {
  setObjectName("ImportDialog");
  setWindowTitle("Import Logs into Archive");
  progress_->setObjectName("ImportProgress");
  file_->setObjectName("ImportFile");
  summary_->setObjectName("ImportSummary");
  stopButton_->setObjectName("ImportStop");
  closeButton_->setObjectName("ImportClose");
  // A 0..0 range makes the bar a busy indicator until the first file is reported.
  progress_->setRange(0, 0);  // until the logs are found
  progress_->setFormat("%v of %m files");
  file_->setTextFormat(Qt::PlainText);
  file_->setMinimumWidth(480);
  summary_->setTextFormat(Qt::PlainText);
  summary_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  summary_->setVisible(false);
  closeButton_->setEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(stopButton_);
  buttons->addWidget(closeButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(progress_);
  layout->addWidget(file_);
  layout->addWidget(summary_, 1);
  layout->addLayout(buttons);
  connect(stopButton_, &QPushButton::clicked, this, &ImportDialog::Stop);
  connect(closeButton_, &QPushButton::clicked, this, &QDialog::accept);
}

ImportDialog::~ImportDialog() {
  // A worker still running is asked to stop and joined, because its lambda and listener use this
  // dialog.
  if (worker_ != nullptr) {
    stop_ = true;
    worker_->wait();
    document::WorkEnded(this);
  }
}

void ImportDialog::Start() {
  // A second Start while a worker exists is ignored.
  if (worker_ != nullptr) return;
  worker_ = QThread::create([this] {
    std::optional<archive::ImportSummary> summary;
    QString fault;
    try {
      // A connection of the worker's own: one Archive is used from one thread.
      // An import makes the archive it is told, and of the folders only the default one's.
      if (target_ == document::DefaultArchiveTarget())
        QDir().mkpath(QFileInfo(target_).absolutePath());
      const std::unique_ptr<archive::Archive> archive =
          archive::Archive::Open(target_.toStdString(), archive::IfMissing::Make);
      std::vector<std::string> folders;
      for (const QString& folder : folders_) folders.push_back(folder.toStdString());
      DialogListener listener(
          this, stop_,
          [this](const QString& path, int index, int total) { FileStarted(path, index, total); },
          [this](int done) { ShowFilesDone(done); });
      // Import or Open may throw; the message becomes the fault reported by End.
      summary = archive->Import(folders, options_, listener);
    } catch (const std::exception& error) {
      fault = QString::fromStdString(error.what());
    }
    // Summary and fault are copied into the queued call, which runs End on the dialog's thread
    // after the worker's work.
    document::QueueCall(this, [this, summary, fault] { End(summary, fault); });
    document::WorkEnds(this);
  });
  worker_->start();
}

void ImportDialog::Stop() {
  stop_ = true;
  stopButton_->setEnabled(false);
  // After End has run, the label keeps its final text.
  if (!finished_) file_->setText("Stopping after the file being read...");
}

void ImportDialog::FileStarted(const QString& path, int index, int total) {
  // Progress queued before End but delivered after it is ignored.
  if (finished_) return;
  progress_->setRange(0, total);
  // Index is 1-based, so while the third of ten files is read, the bar shows 2 of 10.
  progress_->setValue(index - 1);  // files done
  file_->setText("Reading " + document::Escaped(path));
}

void ImportDialog::ShowFilesDone(int done) {
  if (!finished_) progress_->setValue(done);
}

void ImportDialog::End(const std::optional<archive::ImportSummary>& summary, const QString& fault) {
  // The thread is joined before it is deleted; End is queued at the worker's end, so the wait is
  // short.
  worker_->wait();
  document::WorkEnded(this);
  delete worker_;
  worker_ = nullptr;
  finished_ = true;
  stopButton_->setEnabled(false);
  closeButton_->setEnabled(true);
  if (summary) {
    const bool stopped = stop_;
    // A maximum still at 0 means no file was started; a 0..1 range ends the busy indicator.
    if (progress_->maximum() == 0) progress_->setRange(0, 1);  // no log was found
    // Only a finished import fills the bar; a stopped one keeps its files-done count.
    if (!stopped) progress_->setValue(progress_->maximum());
    file_->setText(stopped ? "The import stopped; every file it finished is in the archive."
                           : "The import is done.");
    // A stop is told in the bar's own figures: the files it counts as done.
    summary_->setText(ImportSummaryText(
        *summary,
        stopped ? std::optional(FilesDone{std::max(0, progress_->value()), progress_->maximum()})
                : std::nullopt));
  } else {
    file_->setText("The import failed; every file it finished is in the archive.");
    // Only the first line of the failure is shown, followed by advice to import again.
    summary_->setText(FirstLineOf(fault) +
                      "\nWhen the archive can be reached (see the Archive menu), import the "
                      "folders again: what is in it already is not added twice.");
  }
  summary_->setVisible(true);
  emit ended();
}

// The text End wrote, or an empty string before End.
QString ImportDialog::Summary() const { return summary_->text(); }

}  // namespace viewer
