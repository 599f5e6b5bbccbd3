#include "document/ArchiveReader.h"

#include <QTimer>

#include "archive/Archive.h"
#include "document/QueuedCall.h"

namespace document {

ArchiveReader::ArchiveReader(QString target, QObject* parent)
    : QObject(parent), target_(std::move(target)), worker_(new QObject) {
  thread_.setObjectName("ArchiveReader");
  worker_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  connect(
      &thread_, &QThread::finished, this, [this] { WorkEnds(&thread_); }, Qt::DirectConnection);
  thread_.start();
  QueueCall(worker_, [this] {
    auto* looks = new QTimer(worker_);
    connect(looks, &QTimer::timeout, worker_, [this] { Look(); });
    looks->start(500);
  });
}

void ArchiveReader::Look() {
  if (thread_.isInterruptionRequested()) return;
  if (quietLooks_ > 0) {
    --quietLooks_;
    return;
  }
  try {
    const bool reopened = archive_ == nullptr && opened_;
    const bool written = Connection().ChangedElsewhere();
    // A connection made again after a failure: what is shown may be older than the archive.
    if (written || reopened) QueueCall(this, [this] { emit changed(); });
  } catch (const std::exception&) {
    // Told by the next job, if any; looked at again in 5 s.
    archive_.reset();
    quietLooks_ = 9;
  }
}

ArchiveReader::~ArchiveReader() {
  // Jobs not yet started are dropped with the thread's queue; the one running ends first.
  thread_.requestInterruption();
  thread_.quit();
  thread_.wait();
  WorkEnded(&thread_);
  archive_.reset();
}

archive::Archive& ArchiveReader::Connection() {
  if (!archive_) {
    archive_ = archive::Archive::Open(target_.toStdString());
    // The watch starts with the connection, before anything is read through it.
    archive_->ChangedElsewhere();
    opened_ = true;
  }
  return *archive_;
}

void ArchiveReader::Post(QObject* receiver, Job job, std::function<void(const QString&)> failed) {
  QPointer<QObject> asker(receiver);
  QueueCall(worker_, [this, asker, job = std::move(job), failed = std::move(failed)] {
    if (thread_.isInterruptionRequested()) return;
    std::function<void()> answer;
    QString message;
    try {
      answer = job(Connection());
    } catch (const std::exception& error) {
      // Whatever failed, the next job starts from a new connection.
      archive_.reset();
      message = QString::fromUtf8(error.what());
    }
    // Back on this object's thread, where the asker lives and may have gone meanwhile.
    QueueCall(this, [this, asker, answer = std::move(answer), failed, message] {
      Answered(answer != nullptr, message);
      if (!asker) return;
      if (answer) {
        answer();
      } else if (failed) {
        failed(message);
      }
    });
  });
}

void ArchiveReader::Answered(bool ok, const QString& message) {
  const std::optional<bool> before = std::exchange(readable_, ok);
  if (!ok && before != false) emit unreadable(message);
  if (ok && before == false) emit readable();
}

}  // namespace document
