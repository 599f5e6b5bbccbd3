#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>
#include <string>
#include <vector>

#include "viewer/ViewerState.h"

class QAction;
class QMenu;
class QTabWidget;

namespace document {
class LogDocument;
}  // namespace document

namespace viewer {

class AboutWindow;
class ArchiveActions;
class BottomRow;
class ChartAdditions;
class ChartFrame;
class ChartOptions;
class ChartPanels;
class ChartWindow;
class FieldSelection;
class FieldSelectors;
class FitterPage;
class LogSetOpener;
class OrbitPage;
class Prompts;
class RealtimePage;

struct WindowOptions {
  bool rememberChartOptions = false;  // chart options kept with QSettings (not in headless runs)
  bool rememberChartLayout = false;   // the chart window starts from its last layout and keeps it
  bool rememberArchive = false;       // the archive in use kept with QSettings
};

// The viewer's one working window: four tab pages, the chart frame, the bottom row and the
// menus. It builds its parts and wires them to the log set's document, which they observe.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(document::LogDocument& document, Prompts& prompts, WindowOptions options = {},
             QWidget* parent = nullptr);
  ~MainWindow() override;

  document::LogDocument& Document() { return document_; }
  Prompts& Dialogs() { return prompts_; }
  ViewerState& State() { return state_; }
  // Reads real-time logs as if they had been chosen in the open-file dialog.
  void OpenChosenFiles(const std::vector<std::string>& paths);
  // Selects a field as a click on its selector does.
  void SelectField(int index);
  // Brings tab page n (from 0) to the front.
  void ShowPage(int page);
  // The window's client area as shown: no menu bar, no frame.
  QPixmap GrabClientArea() const;
  // The chart window beside this one, made on first use, shown and raised.
  ChartWindow& ShowChartWindow();
  // The archive's menu entries: the archive in use, its passes, imports into it.
  ArchiveActions& Archive() { return *archive_; }
  // The configuration may hide the snapshot button.
  void SetSnapshotButtonShown(bool shown);
  // The chart options for this run (the command line's): the remembered ones are those chosen
  // in the menus.
  void SetTimeAxis(bool on);
  void SetEclipseShading(bool on);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void BuildViews();
  void BuildChartAdditions(bool rememberOptions);
  void ShowAbout();
  void SaveSnapshot();
  void ExitProgram();

  document::LogDocument& document_;
  Prompts& prompts_;
  ViewerState state_;
  QAction* openAction_ = nullptr;
  QAction* stopAction_ = nullptr;
  QAction* followAction_ = nullptr;
  FieldSelectors* selectors_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  RealtimePage* realtimePage_ = nullptr;
  FitterPage* fitterPage_ = nullptr;
  std::vector<OrbitPage*> entryPages_;
  ChartFrame* chartFrame_ = nullptr;
  BottomRow* bottom_ = nullptr;
  std::unique_ptr<ChartPanels> panels_;
  std::unique_ptr<FieldSelection> selection_;
  ChartOptions* chartOptions_ = nullptr;
  ChartAdditions* additions_ = nullptr;
  std::unique_ptr<LogSetOpener> opener_;
  QPointer<AboutWindow> about_;
  QPointer<ChartWindow> chartWindow_;
  bool rememberChartLayout_;
  bool rememberArchive_;
  ArchiveActions* archive_ = nullptr;
  QMenu* archiveMenu_ = nullptr;
};

}  // namespace viewer
