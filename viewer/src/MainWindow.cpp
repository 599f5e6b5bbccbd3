#include "viewer/MainWindow.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>

#include "BottomRow.h"
#include "ChartAdditions.h"
#include "ChartFrame.h"
#include "ChartOptions.h"
#include "FieldSelection.h"
#include "FieldSelectors.h"
#include "FitterPage.h"
#include "LogSetOpener.h"
#include "NamedAction.h"
#include "OrbitPage.h"
#include "RealtimePage.h"
#include "WindowLayout.h"
#include "config/Configuration.h"
#include "config/Limits.h"
#include "telemetry/LoadReport.h"
#include "viewer/AboutWindow.h"
#include "viewer/ChartInteraction.h"
#include "viewer/FileWatch.h"
#include "viewer/InstalledPaths.h"
#include "viewer/Prompts.h"
#include "viewer/QcpChartSurface.h"
#include "viewer/Snapshot.h"
#include "viewer/TextConversion.h"
#include "viewer/chartwindow/ChartWindow.h"

namespace viewer {
namespace {

using telemetry::LogKind;

}  // namespace

MainWindow::MainWindow(telemetry::TelemetryStore& store, Prompts& prompts, WindowOptions options,
                       QWidget* parent)
    : QMainWindow(parent),
      store_(store),
      prompts_(prompts),
      rememberChartLayout_(options.rememberChartLayout) {
  setObjectName("Form1");
  setWindowTitle("Quolar-1 Telemetry Parser (QX0QX)");
  setWindowIcon(ProgramIcon());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(240, 240, 240));
  setPalette(palette);

  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  client->setFixedSize(kClientWidth, kClientHeight);
  client->setAutoFillBackground(true);
  setCentralWidget(client);

  selectors_ = new FieldSelectors(this);
  BuildMenus();
  BuildTabs(client);
  chartFrame_ = new ChartFrame(client);
  bottom_ = new BottomRow(client);
  bottom_->SetMaximumQuietly(store_.Capacity());  // before any load every (empty) slot
  BuildChartPanels();
  BuildChartAdditions(options.rememberChartOptions);
  opener_ = std::make_unique<LogSetOpener>(
      store_, state_, prompts_,
      LoadDisplay{this, *bottom_, *chartFrame_, *fitterPage_, *wodPage_, *hrdPage_}, openAction_,
      options.frameMilliseconds);
  watch_ = new FileWatch(this, options.followMilliseconds);
  setAcceptDrops(true);
  ConnectControls();

  setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  if (const QScreen* screen = QApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

MainWindow::~MainWindow() {
  delete about_;
  delete chartWindow_;
}

void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("File");
  file->setObjectName("MnuFile");
  // Shortcut keys beside the captions, which keep no access letters.
  openAction_ = AddAction(file, "Open Log File", "MnuOpenLogFile", Qt::CTRL | Qt::Key_O);
  connect(openAction_, &QAction::triggered, this, [this] { OpenLogSet(); });
  QAction* reload = AddAction(file, "Reload", "MnuReload", Qt::Key_F5);
  connect(reload, &QAction::triggered, this, [this] { Reload(); });
  // A plain F, as log followers have it; a message slot being typed into keeps its F.
  QAction* follow = AddAction(file, "Follow Logs", "MnuFollowLogs", Qt::Key_F);
  follow->setCheckable(true);
  connect(follow, &QAction::toggled, this, [this](bool on) { SetFollowing(on); });
  file->addSeparator();
  QAction* exit = AddAction(file, "Exit", "MenuFileExit", Qt::CTRL | Qt::Key_Q);
  connect(exit, &QAction::triggered, this, [this] { ExitProgram(); });

  QMenu* tlm = menuBar()->addMenu("TLM File");
  tlm->setObjectName("MnuSettings");
  for (const auto& [text, name] :
       {std::pair{"Write CSV File", "WriteCSVFile"}, std::pair{"Write TLM File", "WriteTLMFile"},
        std::pair{"Write WOD CSV File", "MnuWriteWODCSV"},
        std::pair{"Write HRD CSV File", "MnuWriteHRDCSVFile"}}) {
    AddAction(tlm, text, name)->setEnabled(false);
  }
  tlm->setEnabled(false);
  tlm->menuAction()->setEnabled(false);

  QAction* info = menuBar()->addAction("Info");
  info->setObjectName("MnuInfo");
  connect(info, &QAction::triggered, this, [this] { ShowAbout(); });
}

void MainWindow::BuildTabs(QWidget* client) {
  tabs_ = new QTabWidget(client);
  tabs_->setObjectName("SSTab1");
  tabs_->setGeometry(TwipsRect(120, 120, 10695, 6015));
  realtimePage_ = new RealtimePage(*selectors_);
  fitterPage_ = new FitterPage;
  wodPage_ = new OrbitPage(LogKind::Wod, *selectors_);
  hrdPage_ = new OrbitPage(LogKind::Hrd, *selectors_);
  tabs_->addTab(realtimePage_, "Realtime Telemetry");
  tabs_->addTab(fitterPage_, "Fitter Messages");
  tabs_->addTab(wodPage_, "WOD");
  tabs_->addTab(hrdPage_, "HRD");
  tabs_->setCurrentIndex(0);
  // Page contents were placed from the tab control's corner; a page starts below the strip.
  const int frame = tabs_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs_);
  const QPoint origin(frame, tabs_->tabBar()->sizeHint().height() + frame);
  for (int page = 0; page < tabs_->count(); ++page) {
    // The pages have the window's grey, where the style would paint the tab pane a lighter one.
    tabs_->widget(page)->setAutoFillBackground(true);
    for (QWidget* child : tabs_->widget(page)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      child->move(child->pos() - origin);
    }
  }
}

void MainWindow::BuildChartPanels() {
  // The group charts show records of their own log; the field chart those of the field it shows.
  const struct {
    QCustomPlot* plot;
    std::optional<LogKind> log;
  } kPanels[] = {
      {chartFrame_->Chart(), std::nullopt},
      {wodPage_->Chart(), LogKind::Wod},
      {hrdPage_->Chart(), LogKind::Hrd},
  };
  for (size_t i = 0; i < panels_.size(); ++i) {
    panels_[i].surface = std::make_unique<QcpChartSurface>(kPanels[i].plot);
    panels_[i].log = kPanels[i].log;
  }
  // The bar toggle lies over the field chart's lower right corner: nothing is drawn under it.
  panels_[0].surface->ReserveRightEdge(chartFrame_->BarToggleOverlap() + 2);
  selection_ = std::make_unique<FieldSelection>(
      store_, state_, *selectors_, *realtimePage_, *chartFrame_, *bottom_,
      ChartTargets{*panels_[0].surface, *panels_[1].surface, *panels_[2].surface});

  const auto loading = [this] { return opener_ && opener_->Loading(); };
  for (size_t i = 0; i < panels_.size(); ++i) {
    QcpChartSurface& surface = *panels_[i].surface;
    ChartReadout::Shown shown;
    std::function<void(int)> rowClicked;
    if (const std::optional<LogKind> log = panels_[i].log) {
      shown = {[log] { return log; }, [&surface](int k) { return surface.SeriesLegend(k); }};
    } else {
      shown = {[this]() -> std::optional<LogKind> {
                 const auto& charted = selection_->FieldChartShows();
                 return charted ? std::optional(charted->log) : std::nullopt;
               },
               [this](int) {
                 const auto& charted = selection_->FieldChartShows();
                 return charted ? FromUtf8(charted->caption) : QString();
               }};
      // A click on a real-time record shows it in the field panel.
      rowClicked = [this](int row) {
        const auto& charted = selection_->FieldChartShows();
        if (charted && charted->log == LogKind::Realtime) bottom_->SetPosition(row);
      };
    }
    shown.timeAxis = [&surface] { return surface.Keys().OnTime(); };
    panels_[i].interaction = std::make_unique<ChartInteraction>(
        surface, prompts_, ChartReadout(store_, std::move(shown), loading), rowClicked);
  }
}

void MainWindow::ConnectControls() {
  connect(selectors_, &FieldSelectors::clicked, this,
          [this](int index) { selection_->SelectField(index); });
  connect(bottom_, &BottomRow::navigatorMoved, this, [this] { selection_->HScroll1_Change(); });
  connect(chartFrame_, &ChartFrame::barToggleClicked, this,
          [this] { selection_->BarToggleClicked(); });
  connect(bottom_, &BottomRow::snapshotClicked, this, [this] { SaveSnapshot(); });
  connect(watch_, &FileWatch::mayHaveChanged, this, [this] { TakeAppended(); });
}

QString MainWindow::ReadConfiguration(const QString& programFolder) {
  const StartupPaths paths = FindStartupPaths(programFolder);
  state_.ImagePath = paths.imagePath.toStdString();
  const config::ConfigurationResult result = config::ReadConfigurationFile(
      paths.configurationFile.toStdString(), {state_.ImagePath, true});
  state_.ImagePath = result.settings.imagePath;
  store_.SetCapacity(result.settings.records);
  bottom_->SetMaximumQuietly(store_.Capacity());
  bottom_->SetSnapshotButtonShown(result.settings.snapshotButtonShown);
  if (!result.error.empty()) {
    prompts_.ShowMessage(nullptr, QString::fromStdString(result.error),
                         QApplication::applicationName(), MessageIcon::None);
  }
  return paths.configurationFile;
}

void MainWindow::OpenLogSet() { ShowLoadedSet(opener_->OpenLogSet(), {}); }

void MainWindow::OpenChosenFiles(const std::vector<std::string>& paths) {
  ShowLoadedSet(opener_->OpenChosenFiles(paths), {});
}

void MainWindow::SelectField(int index) { selection_->SelectFieldAsUser(index); }

void MainWindow::ShowPage(int page) { tabs_->setCurrentIndex(page); }

QPixmap MainWindow::GrabClientArea() const { return centralWidget()->grab(); }

void MainWindow::ShowAbout() {
  if (!about_) {
    about_ = new AboutWindow;
    if (const QScreen* screen = QApplication::primaryScreen()) {
      about_->move(screen->availableGeometry().center() - about_->rect().center());
    }
  }
  about_->show();
  about_->raise();
  about_->activateWindow();
}

ChartWindow& MainWindow::ShowChartWindow() {
  if (!chartWindow_) {
    chartWindow_ = new ChartWindow(store_, prompts_, {rememberChartLayout_});
    connect(this, &MainWindow::logSetShown, chartWindow_, &ChartWindow::Refresh);
  }
  chartWindow_->show();
  chartWindow_->raise();
  chartWindow_->activateWindow();
  return *chartWindow_;
}

void MainWindow::SaveSnapshot() {
  const SnapshotScene scene{centralWidget(),
                            [this](bool shown) {
                              chartFrame_->SetBarToggleShown(shown);
                              bottom_->SetSnapshotButtonShown(shown);
                            },
                            [this](const QString& text) { bottom_->ShowStatus(text); }};
  viewer::SaveSnapshot(scene, state_.ImagePath, store_.CurrentLogPath, prompts_);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  // Real-time logs open as if chosen in the dialog; anything else is named and left alone.
  std::vector<std::string> logs;
  QStringList refused;
  for (const QUrl& url : event->mimeData()->urls()) {
    const QString path = url.toLocalFile();
    if (!path.isEmpty() && QFileInfo(path).isFile() &&
        QDir::match(QStringLiteral("*rt*.log"), QFileInfo(path).fileName())) {
      logs.push_back(path.toStdString());
    } else {
      refused << (path.isEmpty() ? url.toString() : QFileInfo(path).fileName());
    }
  }
  event->acceptProposedAction();
  if (opener_->Loading()) {
    bottom_->ShowStatus("A log set is being read; drop the files again when it is done");
    return;
  }
  if (!refused.isEmpty()) {
    prompts_.ShowMessage(
        this, "Only real-time logs (*rt*.log) can be opened. Not opened: " + refused.join(", "),
        QApplication::applicationName(), MessageIcon::Information);
  }
  if (!logs.empty()) OpenChosenFiles(logs);
}

void MainWindow::ExitProgram() {
  opener_->RequestStop();
  QApplication::closeAllWindows();
  QApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the window during a load ends the load; the program ends with its last window.
  opener_->RequestStop();
  event->accept();
}

void MainWindow::BuildChartAdditions(bool rememberOptions) {
  chartOptions_ = new ChartOptions(rememberOptions, this);
  // Beyond the three menus of BuildMenus, which keep their entries.
  QMenu* view = chartOptions_->AddMenu(menuBar());
  view->addSeparator();
  QAction* charts = AddAction(view, "Chart Window", "MnuChartWindow", Qt::CTRL | Qt::Key_G);
  connect(charts, &QAction::triggered, this, [this] { ShowChartWindow(); });
  additions_ =
      std::make_unique<ChartAdditions>(store_, state_, *selection_, *chartOptions_,
                                       [this] { return opener_ ? opener_->StoreVersion() : 0; });
  for (size_t i = 0; i < panels_.size(); ++i) {
    additions_->Add(*panels_[i].surface, panels_[i].log, *panels_[i].interaction);
    panels_[i].interaction->AddChartOptions(chartOptions_->ChartActions());
  }
  selection_->UseLimits(&additions_->Limits());
  connect(chartOptions_, &ChartOptions::changed, this, [this] { additions_->Refresh(); });
  connect(chartOptions_, &ChartOptions::outOfLimitStepRequested, this,
          [this](int step) { StepToOutOfLimitRecord(step); });
}

void MainWindow::ReadLimits(const QString& path, bool required) {
  config::LimitsResult result = config::ReadLimitsFile(path.toStdString());
  QString report;
  if (!result.error.empty()) {
    if (!required) return;  // limits are optional beside the program
    report = FromUtf8(result.error);
  } else if (!result.faults.empty()) {
    report = "These lines of " + path + " were left out:\n" +
             FromUtf8(config::DescribeFaults(path.toStdString(), result.faults));
  }
  additions_->UseLimits(std::move(result.limits));
  selection_->ShowRecord(bottom_->Position());
  if (!report.isEmpty()) {
    prompts_.ShowMessage(nullptr, report, QApplication::applicationName(), MessageIcon::None);
  }
}

void MainWindow::SetTimeAxis(bool on) { chartOptions_->SetTimeAxis(on); }

void MainWindow::SetEclipseShading(bool on) { chartOptions_->SetEclipseShading(on); }

void MainWindow::StepToOutOfLimitRecord(int step) {
  QString status;
  const std::optional<int> slot =
      additions_->StepToOutOfLimitRecord(bottom_->Position(), step, status);
  if (slot && *slot <= bottom_->Maximum()) bottom_->SetPosition(*slot);
  bottom_->ShowStatus(status);
}

}  // namespace viewer
