/*
 * Builds the archive menu and the File menu's import entry, and keeps the one archive target they
 * all act on: a SQLite file path or a PostgreSQL connection, restored from the user settings when
 * remembering is on. Every new choice goes through UseArchive, which opens the target once before
 * taking it, drops the passes window and the lazily made reader of the old target, and asks again
 * whether import is allowed. Work on the archive runs through the reader's Ask, which later hands
 * a result or an error message to a callback here. An opened pass becomes the document's set, and
 * is remembered for ReadShownPassAgain until a read from files begins.
 */
#include "viewer/ArchiveActions.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>

#include "NamedAction.h"
#include "UserSettings.h"
#include "archive/Archive.h"
#include "archive/Connection.h"
#include "archive/PassTables.h"
#include "document/ArchiveReader.h"
#include "document/ArchiveTarget.h"
#include "document/LogDocument.h"
#include "document/TextConversion.h"
#include "telemetry/UtcTime.h"
#include "viewer/ImportDialog.h"
#include "viewer/PassesWindow.h"
#include "viewer/Prompts.h"
#include "viewer/chartwindow/ChartWindow.h"

namespace viewer {
namespace {

// Written only when remember_ is set and UseArchive is told to keep the choice.
constexpr char kTargetKey[] = "archive/target";
constexpr char kArchiveFilter[] = "Archives (*.sqlite *.db)";

// The form of a target for menus and messages, as archive::ShownTarget gives it, turned from UTF-8
// into a QString.
QString Shown(const QString& target) {
  return document::FromUtf8(archive::ShownTarget(target.toStdString()));
}

}  // namespace

ArchiveActions::ArchiveActions(Parts parts, QMenu* file, QMenu* menu, bool remember,
                               QObject* parent)
    : QObject(parent), parts_(std::move(parts)), remember_(remember) {
  import_ = AddAction(file, "Import Logs into Archive...", "MnuImportLogs");
  connect(import_, &QAction::triggered, this, [this] { ImportLogs(); });
  menu->setObjectName("MnuArchive");
  menu->setToolTipsVisible(true);
  connect(AddAction(menu, "Passes", "MnuPasses"), &QAction::triggered, this,
          [this] { ShowPasses(); });
  menu->addSeparator();
  connect(AddAction(menu, "Open Archive File...", "MnuOpenArchive"), &QAction::triggered, this,
          [this] { OpenArchiveFile(); });
  connect(AddAction(menu, "New Archive File...", "MnuNewArchive"), &QAction::triggered, this,
          [this] { NewArchiveFile(); });
  connect(AddAction(menu, "Connect to Archive Server...", "MnuArchiveServer"), &QAction::triggered,
          this, [this] { AskForServer(); });
  // A disabled entry that only names the target in use; UpdateImport gives it its text.
  shown_ = menu->addAction(QString());
  shown_->setObjectName("MnuArchiveShown");
  shown_->setEnabled(false);
  file->setToolTipsVisible(true);
  // What the connection may do is asked once the menu is first opened, not at every start.
  connect(file, &QMenu::aboutToShow, this, [this] {
    // std::exchange sets probed_ and returns its old value, so only the first opening probes;
    // UseArchive sets probed_ itself after its own probe.
    if (!std::exchange(probed_, true)) ProbeImport();
  });
  // A set read from files replaces a pass shown.
  connect(&parts_.document, &document::LogDocument::readingChanged, this,
          [this](bool reading, bool) {
            if (reading) shownPass_.reset();
          });

  const QString kept = remember_ ? UserSettings()->value(kTargetKey).toString() : QString();
  // Nothing remembered, or remembering off, falls back to the default target.
  target_ = kept.isEmpty() ? document::DefaultArchiveTarget() : kept;
  // Import starts enabled, and the target entry gets its first text, before any probe has
  // answered.
  UpdateImport({});
}

ArchiveActions::~ArchiveActions() = default;

bool ArchiveActions::UseArchive(const QString& target, bool keep) {
  const std::string text = target.toStdString();
  if (archive::KindOf(text) == archive::ArchiveKind::PostgresServer) {
    // A server target is checked for a connection problem before any attempt to open it.
    if (const auto problem = archive::ConnectionProblem(text)) {
      Report(document::FromUtf8(*problem));
      return false;
    }
  }
  // Tried once here, as the user chose it, so that a wrong choice is said at once. Looking never
  // makes an archive: an import does, or New Archive File.
  if (ReportedMissing(target)) return false;
  try {
    // Only whether Open throws matters here; what it opens is not kept.
    archive::Archive::Open(text);
  } catch (const std::exception& error) {
    Report(QString("The archive %1 cannot be opened: %2").arg(Shown(target), error.what()));
    return false;
  }
  // target_ must change before the reader is reset, since Reader() makes the new reader from
  // target_.
  target_ = target;
  delete passes_;
  reader_.reset();
  // With keep false the new target is used but the stored setting stays as it was.
  if (remember_ && keep) UserSettings()->setValue(kTargetKey, target_);
  probed_ = true;
  ProbeImport();
  return true;
}

// Only a SQLite target whose file does not exist counts as missing; servers and existing files
// return false with no message.
bool ArchiveActions::ReportedMissing(const QString& target) {
  if (archive::KindOf(target.toStdString()) != archive::ArchiveKind::SqliteFile ||
      QFileInfo::exists(target)) {
    return false;
  }
  Report(QString("There is no archive at %1 yet: File, Import Logs into Archive... makes it, "
                 "and Archive, Open Archive File... opens another")
             .arg(Shown(target)));
  return true;
}

document::ArchiveReader& ArchiveActions::Reader() {
  // Made on first use and reused until UseArchive resets it for another target.
  if (!reader_) reader_ = std::make_unique<document::ArchiveReader>(target_);
  return *reader_;
}

void ArchiveActions::ProbeImport() {
  // The first callable runs against the archive, the second receives its bool and the third an
  // error text; until one answers, the import entry stays as it was.
  Reader().Ask<bool>(
      this, [](archive::Archive& archive) { return archive.MayImport(); },
      [this](bool may) {
        UpdateImport(may ? QString()
                         : QString("This connection may only read the archive: import through a "
                                   "role that may add frames"));
      },
      [this](const QString& message) {
        UpdateImport(QString("The archive cannot be asked: %1").arg(message));
      });
}

void ArchiveActions::UpdateImport(const QString& why) {
  shown_->setText("Archive: " + Shown(target_));
  // An empty reason enables import with a tool tip naming the target; any reason disables it and
  // becomes the tool tip and status tip.
  import_->setEnabled(why.isEmpty());
  import_->setToolTip(
      why.isEmpty() ? "Import every real-time log under folders into " + Shown(target_) : why);
  import_->setStatusTip(import_->toolTip());
}

void ArchiveActions::OpenArchiveFile() {
  const QString path =
      parts_.prompts.ChooseOpenFile(parts_.window, "Open Archive File", {kArchiveFilter});
  // A file that is no archive leaves the archive in use as it was.
  if (!path.isEmpty()) UseArchive(path);
}

void ArchiveActions::NewArchiveFile() {
  const QString chosen =
      parts_.prompts.ChooseSaveFile(parts_.window, "New Archive File", {kArchiveFilter}, nullptr);
  if (chosen.isEmpty()) return;
  // The existence check and the making below use the suffixed path, not the chosen text.
  const QString path = WithDefaultSuffix(chosen, "sqlite");
  // An archive is never replaced: an existing file is opened with Open Archive File.
  if (QFileInfo::exists(path)) {
    Report(QString("%1 exists already and is left as it is: open an archive with Archive, Open "
                   "Archive File...")
               .arg(path));
    return;
  }
  try {
    // IfMissing::Make creates the file; UseArchive then opens it as any chosen archive would be.
    archive::Archive::Open(path.toStdString(), archive::IfMissing::Make);
  } catch (const std::exception& error) {
    Report(QString("The archive %1 cannot be made: %2").arg(path, error.what()));
    return;
  }
  UseArchive(path);
}

void ArchiveActions::AskForServer() {
  // A server target in use is offered as the starting text; a file target starts the field empty.
  const bool onServer =
      archive::KindOf(target_.toStdString()) == archive::ArchiveKind::PostgresServer;
  const std::optional<QString> answer = parts_.prompts.AskText(
      parts_.window, "Connect to Archive Server",
      "PostgreSQL connection (postgresql://HOST/DB or service=NAME); its password belongs in "
      "~/.pgpass or the service file",
      onServer ? target_ : QString());
  // A cancelled prompt (no value) or a blank answer leaves everything as it was.
  if (!answer || answer->trimmed().isEmpty()) return;
  const QString connection = answer->trimmed();
  if (archive::KindOf(connection.toStdString()) != archive::ArchiveKind::PostgresServer) {
    Report("That is no PostgreSQL connection: write postgresql://HOST/DB or service=NAME");
    return;
  }
  UseArchive(connection);
}

PassesWindow* ArchiveActions::ShowPasses() {
  // A missing file is reported and no window is made or shown.
  if (ReportedMissing(target_)) return nullptr;
  if (!passes_) {
    // Made once and reused while it lives; it is deleted when closed and when UseArchive changes
    // the target.
    passes_ = new PassesWindow(Reader(), parts_.window);
    passes_->setAttribute(Qt::WA_DeleteOnClose);
    connect(passes_, &PassesWindow::openRequested, this,
            [this](const archive::Pass& pass) { OpenPass(pass); });
    connect(passes_, &PassesWindow::compareRequested, this,
            [this](const std::vector<archive::Pass>& passes, const QString& field) {
              // The comparison is given target_ as it is when the request comes.
              parts_.showCharts().ComparePasses(target_, passes, field);
            });
  }
  passes_->show();
  passes_->raise();
  return passes_;
}

void ArchiveActions::OpenPass(const archive::Pass& pass) {
  // Read here and captured by value, because the read runs later through the reader.
  const int32_t capacity = parts_.document.Store().Capacity();
  parts_.showStatus("Reading the pass from the archive...");
  Reader().Ask<telemetry::TelemetryStore>(
      this,
      [pass, capacity](archive::Archive& archive) {
        // pass is captured by copy, as the callables outlive this call.
        return archive::TablesOfSpan(archive, pass.start, pass.end, capacity);
      },
      [this, pass](telemetry::TelemetryStore tables) { ShowPass(pass, std::move(tables)); },
      [this](const QString& message) {
        Report(QString("The pass could not be read from the archive: %1").arg(message));
      });
}

void ArchiveActions::ReadShownPassAgain() {
  if (shownPass_) OpenPass(*shownPass_);
}

void ArchiveActions::ShowPass(const archive::Pass& pass, telemetry::TelemetryStore tables) {
  // A read from files may have begun while the pass was read; the tables are then dropped.
  if (parts_.document.Reading()) {
    Report("A log set is being read; open the pass when it is done");
    return;
  }
  QStringList stations;
  for (const std::string& station : pass.stations) {
    stations << document::FromUtf8(telemetry::Escaped(station));
  }
  // For a pass of 1200 frames from stations A and B this gives "Pass of <ISO start> from the
  // archive: 1200 frames from A, B".
  const QString title = QString("Pass of %1 from the archive: %2 frames from %3")
                            .arg(document::FromUtf8(telemetry::IsoUtcTime(pass.start)))
                            .arg(pass.frames)
                            .arg(stations.join(", "));
  parts_.document.ShowSet(std::move(tables), {}, title.toStdString());
  // Set after ShowSet; the readingChanged handler clears it once a read from files begins.
  shownPass_ = pass;
  parts_.startOver();
  parts_.showStatus(title);
}

void ArchiveActions::ImportLogs() {
  const QString title = "Import Logs into Archive";
  const QStringList folders = parts_.prompts.ChooseFolders(parts_.window, title);
  if (folders.isEmpty()) return;
  // Cancelling stops the import; a blank answer leaves options.station unset, so each log's folder
  // name is used as the prompt says.
  const std::optional<QString> station = parts_.prompts.AskText(
      parts_.window, title, "Station of the logs (empty: the name of each log's folder)", "");
  if (!station) return;
  archive::ImportOptions options;
  if (!station->trimmed().isEmpty()) options.station = station->trimmed().toStdString();
  auto* dialog = new ImportDialog(target_, folders, options, parts_.window);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &ImportDialog::ended, this, [this] {
    // An open passes window reloads after the import, so new passes show.
    if (passes_) passes_->Reload();
  });
  dialog->show();
  dialog->Start();
}

void ArchiveActions::Report(const QString& text) {
  // Every archive message goes to the user as an information box titled "Archive".
  parts_.prompts.ShowMessage(parts_.window, text, "Archive", MessageIcon::Information);
}

}  // namespace viewer
