#pragma once

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "telemetry/LogSetFollower.h"
#include "telemetry/TelemetryStore.h"
#include "viewer/ChartView.h"
#include "viewer/ViewerState.h"

class QAction;
class QTabWidget;

namespace viewer {

class AboutWindow;
class BottomRow;
class ChartAdditions;
class ChartOptions;
class ChartFrame;
class ChartInteraction;
class ChartWindow;
class FieldSelection;
class FieldSelectors;
class FitterPage;
class FileWatch;
class LogSetOpener;
class OrbitPage;
class Prompts;
class QcpChartSurface;
class RealtimePage;
struct LoadResult;

struct WindowOptions {
  int frameMilliseconds = 15;     // how often a load lets the window repaint; 0 after every record
  int followMilliseconds = 2000;  // how often Follow Logs looks at files the watcher may miss
  bool rememberChartOptions = false;  // chart options kept with QSettings (not in headless runs)
  bool rememberChartLayout = false;   // the chart window starts from its last layout and keeps it
};

// The viewer's one working window: four tab pages, the chart frame, the bottom row and the menus.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(telemetry::TelemetryStore& store, Prompts& prompts, WindowOptions options = {},
             QWidget* parent = nullptr);
  ~MainWindow() override;

  // Reads real-time logs as if they had been chosen in the open-file dialog.
  void OpenChosenFiles(const std::vector<std::string>& paths);
  // Start-up: ImagePath becomes the program's folder (or the user's pictures folder when that
  // cannot be written), then the conf.ini found first (FindStartupPaths) may change it and hide
  // the snapshot button. A faulty file is reported before the window is shown.
  // Returns the conf.ini it looked for (limits.ini is read beside it).
  QString ReadConfiguration(const QString& programFolder);
  // Selects a field as a click on its selector does.
  void SelectField(int index);
  // Brings tab page n (from 0) to the front.
  void ShowPage(int page);
  // The window's client area as shown: no menu bar, no frame.
  QPixmap GrabClientArea() const;
  // The chart window beside this one, made on first use, shown and raised.
  ChartWindow& ShowChartWindow();

  // Limits from a file (limits.ini beside conf.ini, or --limits FILE). Faulty lines are
  // reported with their numbers and left out; a missing file is reported only when required.
  void ReadLimits(const QString& path, bool required);
  void SetTimeAxis(bool on);
  void SetEclipseShading(bool on);

 signals:
  // After every read of the log set has been shown, and after every look at what was appended
  // while following: Open Log File, Reload, Follow Logs, drops.
  void logSetShown();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  // What the window keeps of the user's place over a read of the set: the navigator, the
  // selected field and what each chart shows.
  struct Place {
    std::optional<int> position;
    std::optional<int> field;
    std::array<std::optional<ChartView>, 3> views;
  };
  Place PlaceNow() const;
  void BuildMenus();
  void BuildTabs(QWidget* client);
  void BuildChartPanels();
  void ConnectControls();
  void OpenLogSet();
  void Reload();
  void SetFollowing(bool following);
  // Follow Logs: what the receiving program appended, taken in and shown.
  void TakeAppended();
  void ShowAppended(const telemetry::FollowUpdate& update);
  // "150000 frames, 50000 shown: raise RECORDS in conf.ini" when a log overfills its table.
  void ShowCapacityNotice();
  void ShowAbout();
  void SaveSnapshot();
  void ExitProgram();
  // What the window does once a read of the set has returned.
  void ShowLoadedSet(const std::optional<LoadResult>& result, const Place& keep);
  // The time axis, limits and eclipse shading on the charts, and the View menu.
  void BuildChartAdditions(bool rememberOptions);
  void StepToOutOfLimitRecord(int step);

  telemetry::TelemetryStore& store_;
  Prompts& prompts_;
  ViewerState state_;
  QAction* openAction_ = nullptr;
  FieldSelectors* selectors_ = nullptr;
  QTabWidget* tabs_ = nullptr;
  RealtimePage* realtimePage_ = nullptr;
  FitterPage* fitterPage_ = nullptr;
  OrbitPage* wodPage_ = nullptr;
  OrbitPage* hrdPage_ = nullptr;
  ChartFrame* chartFrame_ = nullptr;
  BottomRow* bottom_ = nullptr;
  // The field chart, the WOD chart and the HRD chart; the interactions end before the surfaces.
  struct ChartPanel {
    std::unique_ptr<QcpChartSurface> surface;
    std::unique_ptr<ChartInteraction> interaction;
    std::optional<telemetry::LogKind> log;  // none: the field chart, whose field names its log
  };
  std::array<ChartPanel, 3> panels_;
  std::unique_ptr<FieldSelection> selection_;
  ChartOptions* chartOptions_ = nullptr;
  std::unique_ptr<ChartAdditions> additions_;
  std::unique_ptr<LogSetOpener> opener_;
  FileWatch* watch_ = nullptr;
  QPointer<AboutWindow> about_;
  QPointer<ChartWindow> chartWindow_;
  bool rememberChartLayout_;
};

}  // namespace viewer
