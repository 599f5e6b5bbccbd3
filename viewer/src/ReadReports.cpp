#include "ReadReports.h"

#include <QStringList>

#include "BottomRow.h"
#include "document/DocumentChange.h"
#include "document/LogDocument.h"
#include "document/TextConversion.h"
#include "telemetry/LoadReport.h"
#include "telemetry/LogTypes.h"
#include "viewer/Prompts.h"

namespace viewer {
namespace {

// "Reading stopped: 1200 frames, 0 WOD records and 0 HRD records read".
QString StoppedText(const telemetry::TelemetryStore& store) {
  QStringList counts;
  for (const telemetry::LogType& type : telemetry::LogTypes()) {
    counts
        << QString("%1 %2").arg(store.Count(type.kind)).arg(document::FromUtf8(type.recordsWord));
  }
  const QString last = counts.takeLast();
  return "Reading stopped: " + counts.join(", ") + " and " + last + " read";
}

}  // namespace

ReadReports::ReadReports(const document::LogDocument& document, BottomRow& bottom, Prompts& prompts,
                         QWidget* window, QObject* parent)
    : QObject(parent), document_(document), bottom_(bottom), prompts_(prompts), window_(window) {
  connect(&document, &document::LogDocument::changed, this,
          [this](const document::DocumentChange& change) { Apply(change); });
  connect(&document, &document::LogDocument::telemetryMissing, this,
          [this](telemetry::LogKind, const QString& message, document::MessageRoute route) {
            if (route == document::MessageRoute::StatusLine) {
              bottom_.ShowStatus(message);  // told quietly: the user may be busy elsewhere
            } else {
              prompts_.ShowMessage(window_, message, "Confirm", MessageIcon::Information);
            }
          });
}

void ReadReports::Apply(const document::DocumentChange& change) {
  if (change.reading || change.waiting) return;  // the read has not ended
  const telemetry::TelemetryStore& store = document_.Store();
  QStringList said;
  for (const std::string& message : change.messages) said << document::FromUtf8(message);
  const bool stopped = change.end && change.end->outcome == telemetry::LoadOutcome::Stopped;
  if (stopped) said << StoppedText(store);
  const std::string notice = telemetry::CapacityNotice(store);
  // A stopped read says so first, whatever else it has to say.
  if (stopped && !notice.empty()) said << document::FromUtf8(notice);
  if (!said.isEmpty()) bottom_.ShowStatus(said.join("; "));
  if (!stopped && !notice.empty()) {
    // The line ends, as after every read, with the last log of the set.
    QString text = document::FromUtf8(notice);
    if (!document_.FileList().empty())
      text += "; " + document::FromUtf8(document_.FileList().back());
    bottom_.ShowStatus(text);
  }
  bottom_.ShowStatusDetails(document::FromUtf8(telemetry::SummariseLoadReport(store)));
}

}  // namespace viewer
