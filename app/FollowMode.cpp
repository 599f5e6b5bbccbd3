#include "FollowMode.h"
#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSocketNotifier>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <memory>

#include "ChannelsJson.h"
#include "JsonDump.h"
#include "document/LogDocument.h"
#include "telemetry/LogTypes.h"
#include "telemetry/TextOrder.h"

namespace app {
namespace {

using namespace telemetry;

void PrintLine(const QJsonObject& object) {
  const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
  std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
  std::fflush(stdout);
}

QJsonObject Counts(const TelemetryStore& store, const char* event) {
  QJsonObject counts{{"event", event}};
  for (const LogType& type : LogTypes()) {
    counts.insert(QString::fromUtf8(type.key.data(), type.key.size()) + "_count",
                  store.Count(type.kind));
  }
  return counts;
}

QJsonArray Strings(const std::vector<std::string>& texts) {
  QJsonArray array;
  for (const std::string& text : texts) array.append(QString::fromStdString(text));
  return array;
}

ChannelValuesOf ValuesIn(const document::LogDocument& document) {
  return [&document](size_t channel) { return document.ChannelValuesOf(channel); };
}

// What an update changed: the new or rewritten real-time records, the slots of the other logs
// that took other values, the channels' values of those records, the message slots written and
// what the user should know.
QJsonObject UpdateJson(const document::LogDocument& document,
                       const document::DocumentChange& change) {
  const TelemetryStore& store = document.Store();
  QJsonObject line = Counts(store, "update");
  QJsonArray records;
  const LogChange& realtime = change.Of(LogKind::Realtime);
  for (int slot = realtime.firstSlot; realtime.firstSlot != 0 && slot <= realtime.lastSlot;
       ++slot) {
    QJsonObject record = RealtimeRecordJson(store.Realtime(slot));
    record.insert("slot", slot);
    records.append(record);
  }
  line.insert("realtime", records);
  for (const LogType& type : LogTypes()) {
    const LogChange& log = change.Of(type.kind);
    if (type.layout == RecordLayout::Entry && log.firstSlot != 0) {
      line.insert(QString::fromUtf8(type.key.data(), type.key.size()) + "_slots",
                  QJsonArray{log.firstSlot, log.lastSlot});
    }
  }
  QJsonArray messageSlots;
  for (int frame = kFirstFitterFrame; frame <= kLastFitterFrame; ++frame) {
    if (change.FitterSlotChanged(frame)) {
      messageSlots.append(FitterSlotJson(store.State().Fitter, frame));
    }
  }
  if (!messageSlots.isEmpty()) line.insert("fitter_messages", messageSlots);
  if (document.Channels().Size() > 0) {
    line.insert("channels", ChannelUpdates(document.Channels(), ValuesIn(document), change));
  }
  if (!change.messages.empty()) line.insert("messages", Strings(change.messages));
  line.insert("bytes_read", static_cast<qint64>(change.bytesRead));
  return line;
}

// Follows the set through the same document as the window, printing each change it tells.
class FollowSession : public QObject {
 public:
  FollowSession(std::vector<std::string> realtimeLogs, int32_t capacity,
                channels::ChannelSet channelSet) {
    document_.SetCapacity(capacity);
    document_.SetChannels(std::move(channelSet), {});
    connect(&document_, &document::LogDocument::telemetryMissing, this,
            [this](LogKind, const QString& message) { messages_.append(message); });
    connect(&document_, &document::LogDocument::changed, this,
            [this](const document::DocumentChange& change) { Print(change); });
    SortAsFileList(realtimeLogs);
    document_.SetFollowing(true);
    document_.Open(std::move(realtimeLogs), document::MessageRoute::StatusLine);
  }

 private:
  void Print(const document::DocumentChange& change) {
    if (change.reading) return;
    if (!change.end) {
      // Bytes that held no record (a line without telemetry, an unfinished line) make no line.
      const bool told =
          !change.countLines.empty() ||
          std::ranges::any_of(change.logs, [](const LogChange& log) { return log.Changed(); });
      if (told) PrintLine(UpdateJson(document_, change));
      return;
    }
    // Told once the files are watched, so that a script may append from then on.
    QJsonObject opened = Counts(document_.Store(), "opened");
    opened.insert("messages", messages_);
    PrintLine(opened);
    if (::fcntl(STDIN_FILENO, F_GETFD) < 0) {  // no standard input at all: it has ended
      QTimer::singleShot(0, this, [this] { Finish(); });
      return;
    }
    input_ = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
    connect(input_.get(), &QSocketNotifier::activated, this, [this] { ReadInput(); });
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
    document_.LookForAppended(UnfinishedLine::Take);
    document_.WaitUntilRead();
    QFile out;
    const bool written =
        out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) &&
        WriteLogSetJson(document_.Store(), messages_, out, QJsonDocument::Compact,
                        ChannelSummaries(document_.Channels(), ValuesIn(document_))) &&
        out.write("\n", 1) == 1 && std::fflush(stdout) == 0;
    if (!written) std::fprintf(stderr, "quolar-viewer: cannot write the JSON to standard output\n");
    QCoreApplication::exit(written ? 0 : 1);
  }

  document::LogDocument document_;
  QJsonArray messages_;
  std::unique_ptr<QSocketNotifier> input_;
};

}  // namespace

int RunFollowMode(std::vector<std::string> realtimeLogs, int32_t capacity,
                  channels::ChannelSet channelSet) {
  FollowSession session(std::move(realtimeLogs), capacity, std::move(channelSet));
  return QCoreApplication::exec();
}

}  // namespace app
