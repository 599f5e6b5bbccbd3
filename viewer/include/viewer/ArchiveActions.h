#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "archive/Passes.h"
#include "telemetry/TelemetryStore.h"

class QAction;
class QMenu;
class QWidget;

namespace document {
class ArchiveReader;
class LogDocument;
}  // namespace document

namespace viewer {

class ChartWindow;
class PassesWindow;
class Prompts;

// The window's archive: which one it uses (a SQLite file or a PostgreSQL connection without a
// password, kept in the user's settings), its passes, and opening them as the current set. Every
// question to the archive runs on a reader beside the window.
class ArchiveActions : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    QWidget* window;
    document::LogDocument& document;
    Prompts& prompts;
    std::function<void(const QString&)> showStatus;
    // After a pass was shown: start over as after a read of a new set.
    std::function<void()> startOver;
    std::function<ChartWindow&()> showCharts;
  };
  // Adds "Import Logs into Archive..." to the file menu and the archive's entries to its menu.
  ArchiveActions(Parts parts, QMenu* file, QMenu* menu, bool remember, QObject* parent = nullptr);
  ~ArchiveActions() override;

  // The archive to use from now on: refused (false, the reason shown) when it carries a password
  // or cannot be opened. Kept in the user's settings when the window remembers its options and
  // keep is true (not for --archive).
  bool UseArchive(const QString& target, bool keep = true);
  QString Target() const { return target_; }
  // The reader of the archive in use, made on first use.
  document::ArchiveReader& Reader();

  // The Passes window, made on first use, shown and raised; none (said why) while the archive's
  // file is not there.
  PassesWindow* ShowPasses();
  // The pass's frames and the WOD and HRD entries of its time become the open set, once read.
  void OpenPass(const archive::Pass& pass);
  // The pass shown as the set, if one is: Reload reads it again from the archive.
  const std::optional<archive::Pass>& ShownPass() const { return shownPass_; }
  void ReadShownPassAgain();

  QAction* ImportAction() const { return import_; }
  // Asks for the folders and the station, then imports in a dialog of its own.
  void ImportLogs();

 private:
  void OpenArchiveFile();
  void NewArchiveFile();
  void AskForServer();
  void Report(const QString& text);
  // Says so where the target is a SQLite file that is not there.
  bool ReportedMissing(const QString& target);
  // Asks what the connection may do and enables the import entry by the answer.
  void ProbeImport();
  void UpdateImport(const QString& why);
  void ShowPass(const archive::Pass& pass, telemetry::TelemetryStore tables);

  Parts parts_;
  bool remember_;
  QString target_;
  std::unique_ptr<document::ArchiveReader> reader_;
  bool probed_ = false;  // whether the import entry knows what the connection may do
  std::optional<archive::Pass> shownPass_;
  QPointer<PassesWindow> passes_;
  QAction* import_;
  QAction* shown_;
};

}  // namespace viewer
