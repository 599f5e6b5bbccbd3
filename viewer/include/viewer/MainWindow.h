#pragma once

#include <QMainWindow>
#include <QPointer>
#include <memory>
#include <vector>

#include "telemetry/TelemetryStore.h"
#include "viewer/AboutWindow.h"
#include "viewer/ViewerState.h"
#include "viewer/WindowControls.h"

class QAction;

namespace viewer {

class AboutWindow;
class ChartInteraction;
class FieldSelection;
class LogSetOpener;
class Prompts;
class QcpChartSurface;
class WindowLoadListener;

// The viewer's one working window: four tab pages, the chart frame, the bottom row and the menus.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  MainWindow(telemetry::TelemetryStore& store, Prompts& prompts, QWidget* parent = nullptr);
  ~MainWindow() override;

  // Reads real-time logs as if they had been chosen in the open-file dialog.
  void OpenChosenFiles(const std::vector<std::string>& paths);
  // The File menu's "Open Log File".
  void OpenLogSet();
  bool Loading() const;
  LogSetOpener& Opener();
  // Start-up: ImagePath becomes the program's folder, then conf.ini there may change it and
  // hide the snapshot button. A faulty file is reported before the window is shown.
  void ReadConfiguration(const QString& programFolder);
  // "Info": opens the About window, or brings the open one to the front.
  void ShowAbout();
  AboutWindow* About() const { return about_; }

  const telemetry::TelemetryStore& Store() const { return store_; }
  WindowControls& Controls() { return controls_; }
  FieldSelection& Selection() { return *selection_; }
  ViewerState& State() { return state_; }
  WindowLoadListener& LoadListener() { return *loadListener_; }
  // 0 field chart, 1 WOD chart, 2 HRD chart
  ChartInteraction& Interaction(int chart) { return *interactions_.at(chart); }
  QcpChartSurface& FieldChartSurface() { return *fieldSurface_; }
  QcpChartSurface& WodChartSurface() { return *wodSurface_; }
  QcpChartSurface& HrdChartSurface() { return *hrdSurface_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void BuildMenus();
  void BuildTabs(QWidget* client);
  void BuildChartFrame(QWidget* client);
  void BuildBottomRow(QWidget* client);
  void BuildHiddenControls(QWidget* client);
  void BuildChartInteractions();
  void ExitProgram();

  telemetry::TelemetryStore& store_;
  Prompts& prompts_;
  ViewerState state_;
  WindowControls controls_;
  QAction* openAction_ = nullptr;
  std::unique_ptr<QcpChartSurface> fieldSurface_;
  std::unique_ptr<QcpChartSurface> wodSurface_;
  std::unique_ptr<QcpChartSurface> hrdSurface_;
  std::unique_ptr<FieldSelection> selection_;
  std::vector<std::unique_ptr<ChartInteraction>> interactions_;  // end before the surfaces
  std::unique_ptr<WindowLoadListener> loadListener_;
  std::unique_ptr<LogSetOpener> opener_;
  QPointer<AboutWindow> about_;
};

}  // namespace viewer
