#include "FollowMode.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "JsonDump.h"
#include "telemetry/LogSetFollower.h"
#include "telemetry/TextOrder.h"
#include "viewer/FileWatch.h"

namespace app {
namespace {

using namespace telemetry;

void PrintLine(const QJsonObject& object) {
  const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
  std::fflush(stdout);
}

QJsonObject Counts(const TelemetryStore& store, const char* event) {
  return {{"event", event},
          {"realtime_count", store.RealtimeCount},
          {"wod_count", store.WodCount},
          {"hrd_count", store.HrdCount}};
}

QJsonArray Strings(const std::vector<std::string>& texts) {
  QJsonArray array;
  for (const std::string& text : texts) array.append(QString::fromStdString(text));
  return array;
}

// What an update changed: the new or rewritten real-time records, the WOD and HRD slots that
// took other values, the message slots written and what the user should know.
QJsonObject UpdateJson(const TelemetryStore& store, const FollowUpdate& update) {
  QJsonObject line = Counts(store, "update");
  QJsonArray records;
  for (int slot = update.realtime.firstSlot;
       update.realtime.firstSlot != 0 && slot <= update.realtime.lastSlot; ++slot) {
    QJsonObject record = RealtimeRecordJson(store.Realtime(slot));
    record.insert("slot", slot);
    records.append(record);
  }
  line.insert("realtime", records);
  for (const auto& [key, change] :
       {std::pair{"wod_slots", update.wod}, {"hrd_slots", update.hrd}}) {
    if (change.firstSlot != 0) line.insert(key, QJsonArray{change.firstSlot, change.lastSlot});
  }
  QJsonArray messageSlots;
  for (int frame = kFirstFitterFrame; frame <= kLastFitterFrame; ++frame) {
    if (update.FitterSlotChanged(frame)) messageSlots.append(FitterSlotJson(store.Fitter, frame));
  }
  if (!messageSlots.isEmpty()) line.insert("fitter_messages", messageSlots);
  if (!update.messages.empty()) line.insert("messages", Strings(update.messages));
  line.insert("bytes_read", static_cast<qint64>(update.bytesRead));
  return line;
}

class FollowSession : public QObject {
 public:
  FollowSession(std::vector<std::string> realtimeLogs, int32_t capacity)
      : store_(std::make_unique<TelemetryStore>(capacity)), follower_(*store_) {
    store_->ResetCounts();
    SortAsFileList(realtimeLogs);
    follower_.Open(std::move(realtimeLogs), collector_);

    connect(&watch_, &viewer::FileWatch::mayHaveChanged, this,
            [this] { Poll(UnfinishedLine::HoldBack); });
    watch_.Watch(follower_.FollowedPaths());
    watch_.Start();
    // Told once the files are watched, so that a script may append from then on.
    QJsonObject opened = Counts(*store_, "opened");
    opened.insert("messages", collector_.messages);
    PrintLine(opened);

    if (::fcntl(STDIN_FILENO, F_GETFD) < 0) {  // no standard input at all: it has ended
      QTimer::singleShot(0, this, [this] { Finish(); });
      return;
    }
    input_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(input_.get(), &QSocketNotifier::activated, this, [this] { ReadInput(); });
  }

 private:
  void Poll(UnfinishedLine unfinished) {
    watch_.Watch(follower_.FollowedPaths());
    const FollowUpdate update = follower_.Poll(collector_, unfinished);
    if (update.Changed()) PrintLine(UpdateJson(*store_, update));
  }

  void ReadInput() {
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got > 0 || (got < 0 && errno == EINTR)) return;  // what comes in is not used: its end is
    input_->setEnabled(false);
    Finish();
  }

  void Finish() {
    // A last look that takes an unfinished last line too, as --dump-json would.
    Poll(UnfinishedLine::Take);
    QFile out;
    const bool written =
        out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) &&
        WriteLogSetJson(*store_, collector_.messages, out, QJsonDocument::Compact) &&
        out.write("\n", 1) == 1 && std::fflush(stdout) == 0;
    if (!written) std::fprintf(stderr, "quolar-viewer: cannot write the JSON to standard output\n");
    QCoreApplication::exit(written ? 0 : 1);
  }

  std::unique_ptr<TelemetryStore> store_;
  MessageCollector collector_;
  LogSetFollower follower_;
  viewer::FileWatch watch_;
  std::unique_ptr<QSocketNotifier> input_;
};

}  // namespace

int RunFollowMode(std::vector<std::string> realtimeLogs, int32_t capacity) {
  FollowSession session(std::move(realtimeLogs), capacity);
  return QCoreApplication::exec();
}

}  // namespace app
