#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "archive/Passes.h"

class QAction;
class QMenu;
class QWidget;

namespace archive {
class Archive;
}

namespace viewer {

class ChartWindow;
class LogDocument;
class PassesWindow;
class Prompts;

// The window's archive: which one it uses (a SQLite file or a PostgreSQL connection without a
// password, kept in the user's settings), its passes, and opening them as the current set.
class ArchiveActions : public QObject {
  Q_OBJECT

 public:
  struct Parts {
    QWidget* window;
    LogDocument& document;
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
  // The open archive; opened on first use, nullptr (the reason shown when asked to) when it
  // cannot be.
  std::shared_ptr<archive::Archive> Connection(bool report = true);

  // The Passes window, made on first use, shown and raised; nullptr without an archive.
  PassesWindow* ShowPasses();
  // The pass's frames and the WOD and HRD entries of its time become the open set.
  bool OpenPass(const archive::Pass& pass);

  QAction* ImportAction() const { return import_; }
  // Asks for the folders and the station, then imports in a dialog of its own.
  void ImportLogs();

 private:
  void OpenArchiveFile();
  void NewArchiveFile();
  void AskForServer();
  void Report(const QString& text);
  void UpdateImport();

  Parts parts_;
  bool remember_;
  QString target_;
  std::shared_ptr<archive::Archive> archive_;
  bool probed_ = false;  // whether the import entry knows what the connection may do
  QPointer<PassesWindow> passes_;
  QAction* import_;
  QAction* shown_;
};

// The archive a window uses without a setting: archive.sqlite in the user's data folder.
QString DefaultArchiveTarget();

}  // namespace viewer
