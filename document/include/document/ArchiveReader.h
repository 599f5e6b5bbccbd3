#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QThread>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace archive {
class Archive;
}

namespace document {

// Reads an archive on a thread of its own with a connection of its own, so that no query, however
// long, holds up the window. Jobs run one after another in the order asked; each answer comes
// back on the asking object's thread, and not at all once that object is gone. A connection that
// fails is closed and opened again for the next job, so a server that comes back is used again
// without the user's help; the first failure after a success is told once (unreadable), the
// first success after failures too (readable). Between jobs it looks twice a second whether
// another program wrote to the archive (a question of no table), and says so (changed).
class ArchiveReader : public QObject {
  Q_OBJECT

 public:
  // target: a SQLite file's path or a PostgreSQL connection text (without a password).
  explicit ArchiveReader(QString target, QObject* parent = nullptr);
  ~ArchiveReader() override;

  const QString& Target() const { return target_; }

  // Runs job(archive) on the reader's thread; answer(result) or failed(message) then runs on
  // the thread of receiver, if receiver still exists.
  template <typename Result>
  void Ask(QObject* receiver, std::function<Result(archive::Archive&)> job,
           std::function<void(Result)> answer,
           std::function<void(const QString&)> failed = nullptr) {
    Post(
        receiver,
        [job = std::move(job),
         answer = std::move(answer)](archive::Archive& archive) -> std::function<void()> {
          auto result = std::make_shared<Result>(job(archive));
          return [answer, result] { answer(std::move(*result)); };
        },
        std::move(failed));
  }

 signals:
  // Another program wrote to the archive (an import at a station): what is shown of it may be
  // read again.
  void changed();
  // The archive could not be read (the first failure after a success, or at the start).
  void unreadable(const QString& message);
  // It can be read again after a failure.
  void readable();

 private:
  using Job = std::function<std::function<void()>(archive::Archive&)>;
  void Post(QObject* receiver, Job job, std::function<void(const QString&)> failed);
  // On the reader's thread: the connection, opened when missing.
  archive::Archive& Connection();
  void Answered(bool ok, const QString& message);
  // On the reader's thread: whether the archive changed since the last look.
  void Look();

  QString target_;
  QThread thread_;
  QObject* worker_;                            // lives on thread_
  std::unique_ptr<archive::Archive> archive_;  // used on thread_ only
  bool opened_ = false;                        // on thread_: a connection was made once
  int quietLooks_ = 0;                         // on thread_: looks left out after a failure
  std::optional<bool> readable_;               // on this object's thread
};

}  // namespace document
