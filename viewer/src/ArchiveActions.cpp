#include "viewer/ArchiveActions.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>

#include "NamedAction.h"
#include "UserSettings.h"
#include "archive/Archive.h"
#include "archive/Connection.h"
#include "archive/PassTables.h"
#include "telemetry/UtcTime.h"
#include "viewer/ImportDialog.h"
#include "viewer/LogDocument.h"
#include "viewer/PassesWindow.h"
#include "viewer/Prompts.h"
#include "viewer/TextConversion.h"
#include "viewer/chartwindow/ChartWindow.h"

namespace viewer {
namespace {

constexpr char kTargetKey[] = "archive/target";
constexpr char kArchiveFilter[] = "Archives (*.sqlite *.db)";

QString Shown(const QString& target) {
  return FromUtf8(archive::ShownTarget(target.toStdString()));
}

}  // namespace

QString DefaultArchiveTarget() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
         "/quolar-viewer/archive.sqlite";
}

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
  shown_ = menu->addAction(QString());
  shown_->setObjectName("MnuArchiveShown");
  shown_->setEnabled(false);
  file->setToolTipsVisible(true);
  // What the connection may do is asked once the menu is first opened, not at every start.
  connect(file, &QMenu::aboutToShow, this, [this] {
    if (probed_) return;
    probed_ = true;
    Connection(false);
    UpdateImport();
  });

  const QString kept = remember_ ? UserSettings()->value(kTargetKey).toString() : QString();
  target_ = kept.isEmpty() ? DefaultArchiveTarget() : kept;
  UpdateImport();
}

ArchiveActions::~ArchiveActions() = default;

bool ArchiveActions::UseArchive(const QString& target, bool keep) {
  const std::string text = target.toStdString();
  if (archive::KindOf(text) == archive::ArchiveKind::PostgresServer) {
    if (const auto problem = archive::ConnectionProblem(text)) {
      Report(FromUtf8(*problem));
      return false;
    }
  }
  target_ = target;
  archive_.reset();
  delete passes_;
  if (remember_ && keep) UserSettings()->setValue(kTargetKey, target_);
  const bool opened = Connection() != nullptr;
  probed_ = opened;
  UpdateImport();
  return opened;
}

std::shared_ptr<archive::Archive> ArchiveActions::Connection(bool report) {
  if (archive_) return archive_;
  const std::string target = target_.toStdString();
  // Looking never makes an archive: an import does, or New Archive File.
  if (archive::KindOf(target) == archive::ArchiveKind::SqliteFile && !QFileInfo::exists(target_)) {
    if (report) {
      Report(QString("There is no archive at %1 yet: File, Import Logs into Archive... makes it, "
                     "and Archive, Open Archive File... opens another")
                 .arg(Shown(target_)));
    }
    return nullptr;
  }
  try {
    archive_ = archive::Archive::Open(target);
  } catch (const std::exception& error) {
    if (report) {
      Report(QString("The archive %1 cannot be opened: %2").arg(Shown(target_), error.what()));
    }
  }
  return archive_;
}

void ArchiveActions::UpdateImport() {
  shown_->setText("Archive: " + Shown(target_));
  QString why;
  if (archive_) {
    try {
      if (!archive_->MayImport()) {
        why =
            "This connection may only read the archive: import through a role that may add "
            "frames";
      }
    } catch (const std::exception& error) {
      why = QString("The archive cannot be asked: %1").arg(error.what());
    }
  }
  import_->setEnabled(why.isEmpty());
  import_->setToolTip(
      why.isEmpty() ? "Import every real-time log under folders into " + Shown(target_) : why);
  import_->setStatusTip(import_->toolTip());
}

void ArchiveActions::OpenArchiveFile() {
  const QString path =
      parts_.prompts.ChooseOpenFile(parts_.window, "Open Archive File", {kArchiveFilter});
  if (path.isEmpty()) return;
  // A file that is no archive leaves the archive in use as it was.
  try {
    archive::Archive::Open(path.toStdString());
  } catch (const std::exception& error) {
    Report(QString("The archive %1 cannot be opened: %2").arg(path, error.what()));
    return;
  }
  UseArchive(path);
}

void ArchiveActions::NewArchiveFile() {
  const QString chosen =
      parts_.prompts.ChooseSaveFile(parts_.window, "New Archive File", {kArchiveFilter}, nullptr);
  if (chosen.isEmpty()) return;
  const QString path = WithDefaultSuffix(chosen, "sqlite");
  // An archive is never replaced: an existing file is opened with Open Archive File.
  if (QFileInfo::exists(path)) {
    Report(QString("%1 exists already and is left as it is: open an archive with Archive, Open "
                   "Archive File...")
               .arg(path));
    return;
  }
  try {
    archive::Archive::Open(path.toStdString(), archive::IfMissing::Make);
  } catch (const std::exception& error) {
    Report(QString("The archive %1 cannot be made: %2").arg(path, error.what()));
    return;
  }
  UseArchive(path);
}

void ArchiveActions::AskForServer() {
  const bool onServer =
      archive::KindOf(target_.toStdString()) == archive::ArchiveKind::PostgresServer;
  const std::optional<QString> answer = parts_.prompts.AskText(
      parts_.window, "Connect to Archive Server",
      "PostgreSQL connection (postgresql://HOST/DB or service=NAME); its password belongs in "
      "~/.pgpass or the service file",
      onServer ? target_ : QString());
  if (!answer || answer->trimmed().isEmpty()) return;
  const QString connection = answer->trimmed();
  if (archive::KindOf(connection.toStdString()) != archive::ArchiveKind::PostgresServer) {
    Report("That is no PostgreSQL connection: write postgresql://HOST/DB or service=NAME");
    return;
  }
  UseArchive(connection);
}

PassesWindow* ArchiveActions::ShowPasses() {
  if (!passes_) {
    const std::shared_ptr<archive::Archive> archive = Connection();
    if (!archive) return nullptr;
    passes_ = new PassesWindow(archive, parts_.window);
    passes_->setAttribute(Qt::WA_DeleteOnClose);
    connect(passes_, &PassesWindow::openRequested, this,
            [this](const archive::Pass& pass) { OpenPass(pass); });
    connect(passes_, &PassesWindow::failed, this, &ArchiveActions::Report);
    connect(passes_, &PassesWindow::compareRequested, this,
            [this, archive](const std::vector<archive::Pass>& passes, const QString& field) {
              parts_.showCharts().ComparePasses(archive, passes, field);
            });
  }
  passes_->show();
  passes_->raise();
  return passes_;
}

bool ArchiveActions::OpenPass(const archive::Pass& pass) {
  const std::shared_ptr<archive::Archive> archive = Connection();
  if (!archive) return false;
  telemetry::TelemetryStore tables;
  try {
    tables =
        archive::TablesOfSpan(*archive, pass.start, pass.end, parts_.document.Store().Capacity());
  } catch (const std::exception& error) {
    Report(QString("The pass could not be read from the archive: %1").arg(error.what()));
    return false;
  }
  if (parts_.document.Reading()) {
    Report("A log set is being read; open the pass when it is done");
    return false;
  }
  parts_.document.ShowSet(std::move(tables), {});
  parts_.startOver();
  QStringList stations;
  for (const std::string& station : pass.stations) stations << FromUtf8(station);
  parts_.showStatus(QString("Pass of %1 from the archive: %2 frames from %3")
                        .arg(FromUtf8(telemetry::IsoUtcTime(pass.start)))
                        .arg(pass.frames)
                        .arg(stations.join(", ")));
  return true;
}

void ArchiveActions::ImportLogs() {
  const QString title = "Import Logs into Archive";
  const QStringList folders = parts_.prompts.ChooseFolders(parts_.window, title);
  if (folders.isEmpty()) return;
  const std::optional<QString> station = parts_.prompts.AskText(
      parts_.window, title, "Station of the logs (empty: the name of each log's folder)", "");
  if (!station) return;
  archive::ImportOptions options;
  if (!station->trimmed().isEmpty()) options.station = station->trimmed().toStdString();
  auto* dialog = new ImportDialog(target_, folders, options, parts_.window);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &ImportDialog::ended, this, [this] {
    if (passes_) passes_->Reload();
  });
  dialog->show();
  dialog->Start();
}

void ArchiveActions::Report(const QString& text) {
  parts_.prompts.ShowMessage(parts_.window, text, "Archive", MessageIcon::Information);
}

}  // namespace viewer
