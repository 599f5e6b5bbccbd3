#include "viewer/MainWindow.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>

#include "Controls.h"
#include "config/Configuration.h"
#include "viewer/AboutWindow.h"
#include "viewer/ChartInteraction.h"
#include "viewer/FieldSelection.h"
#include "viewer/LogSetOpener.h"
#include "viewer/Pages.h"
#include "viewer/Prompts.h"
#include "viewer/QcpChartSurface.h"
#include "viewer/Snapshot.h"
#include "viewer/TextConversion.h"
#include "viewer/WindowLayout.h"
#include "viewer/WindowLoadListener.h"

namespace viewer {
namespace {

const QColor kWindowGrey(240, 240, 240);

QAction* AddAction(QMenu* menu, const QString& text, const char* name) {
  QAction* action = menu->addAction(text);
  action->setObjectName(name);
  return action;
}

void SetTextColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour) {
  QPalette palette = widget->palette();
  palette.setColor(role, colour);
  widget->setPalette(palette);
}

// A read-only text line without border on the window grey: the status line and navigator text.
QLineEdit* MakeFlatTextLine(QWidget* parent, const char* name, const QRect& geometry) {
  auto* line = new QLineEdit(parent);
  line->setObjectName(name);
  line->setFrame(false);
  line->setReadOnly(true);
  SetTextColour(line, QPalette::Base, kWindowGrey);
  line->setGeometry(geometry);
  return line;
}

}  // namespace

MainWindow::MainWindow(telemetry::TelemetryStore& store, Prompts& prompts, QWidget* parent)
    : QMainWindow(parent), store_(store), prompts_(prompts) {
  setObjectName("Form1");
  setWindowTitle("Quolar-1 Telemetry Parser (QX0QX)");
  setWindowIcon(ProgramIcon());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kWindowGrey);
  setPalette(palette);

  auto* client = new QWidget(this);
  client->setObjectName("ClientArea");
  client->setFixedSize(kClientWidth, kClientHeight);
  client->setAutoFillBackground(true);
  setCentralWidget(client);

  controls_.selectorGroup = new QButtonGroup(this);
  BuildMenus();
  BuildTabs(client);
  BuildChartFrame(client);
  BuildBottomRow(client);
  BuildHiddenControls(client);

  fieldSurface_ = std::make_unique<QcpChartSurface>(controls_.fieldChart);
  wodSurface_ = std::make_unique<QcpChartSurface>(controls_.wodChart);
  hrdSurface_ = std::make_unique<QcpChartSurface>(controls_.hrdChart);
  selection_ = std::make_unique<FieldSelection>(
      controls_, store_, state_, ChartTargets{*fieldSurface_, *wodSurface_, *hrdSurface_});
  loadListener_ =
      std::make_unique<WindowLoadListener>(this, controls_, store_, *selection_, prompts_);
  opener_ = std::make_unique<LogSetOpener>(this, controls_, openAction_, store_, state_, prompts_,
                                           *loadListener_, *selection_);
  setAcceptDrops(true);
  BuildChartInteractions();

  connect(controls_.selectorGroup, &QButtonGroup::idClicked, this,
          [this](int index) { selection_->SelectField(index); });
  connect(controls_.navigator, &QScrollBar::valueChanged, this,
          [this] { selection_->HScroll1_Change(); });
  connect(controls_.barToggle, &QCheckBox::clicked, this,
          [this] { selection_->BarToggleClicked(); });
  connect(controls_.snapshotButton, &QPushButton::clicked, this,
          [this] { SaveSnapshot(*this, prompts_); });

  setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  if (const QScreen* screen = QApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

MainWindow::~MainWindow() { delete about_; }

void MainWindow::ReadConfiguration(const QString& programFolder) {
  state_.ImagePath = (programFolder + "/").toStdString();
  const config::ConfigurationResult result = config::ReadConfigurationFile(
      (programFolder + "/conf.ini").toStdString(), {state_.ImagePath, true});
  state_.ImagePath = result.settings.imagePath;
  store_.SetCapacity(result.settings.records);
  controls_.snapshotButton->setVisible(result.settings.snapshotButtonShown);
  if (!result.error.empty()) {
    prompts_.ShowMessage(nullptr, QString::fromStdString(result.error),
                         QApplication::applicationName(), MessageIcon::None);
  }
}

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

void MainWindow::BuildChartInteractions() {
  const auto orbitTime = [this](bool wod) {
    return [this, wod](int row) {
      // During a load the slots may already hold the next set's records: no time then.
      if (Loading()) return QString();
      const std::string& label = wod ? store_.Wod(row).TimeLabel : store_.Hrd(row).TimeLabel;
      return label.empty() ? QString() : FromLogBytes(label) + " UTC";
    };
  };
  interactions_.push_back(std::make_unique<ChartInteraction>(
      *fieldSurface_, prompts_,
      ChartContext{[this, orbitTime](int row) {
                     if (Loading()) return QString();
                     switch (selection_->FieldChartLog()) {
                       case ChartedLog::Realtime:
                         return FromLogBytes(store_.Realtime(row).TimeLabel());
                       case ChartedLog::Wod:
                         return orbitTime(true)(row);
                       case ChartedLog::Hrd:
                         return orbitTime(false)(row);
                       default:
                         return QString();
                     }
                   },
                   [this](int) { return FromUtf8(selection_->FieldChartName()); },
                   [this](int row) {
                     // A click on a real-time record shows it in the field panel.
                     if (selection_->FieldChartLog() == ChartedLog::Realtime)
                       controls_.navigator->setValue(row);
                   }}));
  interactions_.push_back(std::make_unique<ChartInteraction>(
      *wodSurface_, prompts_,
      ChartContext{orbitTime(true), [this](int k) { return wodSurface_->SeriesLegend(k); }, {}}));
  interactions_.push_back(std::make_unique<ChartInteraction>(
      *hrdSurface_, prompts_,
      ChartContext{orbitTime(false), [this](int k) { return hrdSurface_->SeriesLegend(k); }, {}}));
}

void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("File");
  file->setObjectName("MnuFile");
  openAction_ = AddAction(file, "Open Log File", "MnuOpenLogFile");
  connect(openAction_, &QAction::triggered, this, [this] { OpenLogSet(); });
  QAction* reload = AddAction(file, "Reload", "MnuReload");
  connect(reload, &QAction::triggered, this, [this] { opener_->Reload(); });
  QAction* follow = AddAction(file, "Follow Logs", "MnuFollowLogs");
  follow->setCheckable(true);
  connect(follow, &QAction::toggled, this, [this](bool on) { opener_->SetFollowing(on); });
  file->addSeparator();
  QAction* exit = AddAction(file, "Exit", "MenuFileExit");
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
  auto* tabs = new QTabWidget(client);
  tabs->setObjectName("SSTab1");
  tabs->setGeometry(TwipsRect(120, 120, 10695, 6015));
  controls_.tabs = tabs;
  tabs->addTab(new RealtimePage(controls_), "Realtime Telemetry");
  tabs->addTab(new FitterPage(controls_), "Fitter Messages");
  tabs->addTab(new OrbitPage(OrbitLog::Wod, controls_), "WOD");
  tabs->addTab(new OrbitPage(OrbitLog::Hrd, controls_), "HRD");
  tabs->setCurrentIndex(0);
  // Page contents were placed from the tab control's corner; a page starts below the strip.
  const int frame = tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, tabs);
  const QPoint origin(frame, tabs->tabBar()->sizeHint().height() + frame);
  for (int page = 0; page < tabs->count(); ++page) {
    for (QWidget* child : tabs->widget(page)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      child->move(child->pos() - origin);
    }
  }
}

void MainWindow::BuildChartFrame(QWidget* client) {
  auto* recordTime = new QLabel(client);
  recordTime->setObjectName("Label8");
  recordTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont bold = recordTime->font();
  bold.setBold(true);
  recordTime->setFont(bold);
  recordTime->setGeometry(TwipsRect(4440, 6240, 6255, 255));
  controls_.recordTimeLabel = recordTime;

  auto* frame = new QGroupBox(client);
  frame->setObjectName("Frame1");
  frame->setGeometry(TwipsRect(120, 6480, 10695, 4575));
  QFont captionFont = frame->font();
  captionFont.setPointSizeF(9.75);
  captionFont.setBold(true);
  frame->setFont(captionFont);
  controls_.chartFrame = frame;

  auto* chart = new QCustomPlot(frame);
  chart->setObjectName("MSChart1");
  chart->setToolTip("graphical value");
  chart->setFont(QApplication::font());
  chart->setGeometry(TwipsRect(120, 240, 10455, 4215));
  controls_.fieldChart = chart;

  auto* barToggle = new QCheckBox("B", frame);
  barToggle->setObjectName("Check1");
  barToggle->setFont(QApplication::font());
  barToggle->setChecked(true);
  barToggle->setGeometry(TwipsRect(10200, 4200, 375, 255));
  barToggle->raise();
  controls_.barToggle = barToggle;
}

void MainWindow::BuildBottomRow(QWidget* client) {
  auto* snapshot = new QPushButton("S", client);
  snapshot->setObjectName("Command1");
  snapshot->setGeometry(TwipsRect(120, 11160, 495, 315));
  controls_.snapshotButton = snapshot;

  controls_.statusLine = MakeFlatTextLine(client, "Text4", TwipsRect(720, 11160, 6135, 285));
  SetTextColour(controls_.statusLine, QPalette::Text, QColor(128, 128, 128));
  controls_.navigatorText = MakeFlatTextLine(client, "Text2", TwipsRect(8400, 11160, 975, 285));
  controls_.navigatorText->setAlignment(Qt::AlignRight);

  auto* navigator = new QScrollBar(Qt::Horizontal, client);
  navigator->setObjectName("HScroll1");
  navigator->setRange(1, 1);
  navigator->setValue(1);
  navigator->setGeometry(TwipsRect(9480, 11160, 1335, 315));
  controls_.navigator = navigator;
}

void MainWindow::BuildHiddenControls(QWidget* client) {
  // Fields without a visible place still have their controls, as the catalogue names them.
  auto* hidden = new QWidget(client);
  hidden->setObjectName("HiddenControls");
  hidden->hide();
  for (int index : {2, 3, 68, 100}) MakeSelector(hidden, index, controls_);
  for (int index : {2, 3, 68}) MakeValueBox(hidden, index, controls_);
  for (int index : {2, 3, 68, 69, 70}) MakeUnitLabel(hidden, index, controls_);
}

void MainWindow::OpenChosenFiles(const std::vector<std::string>& paths) {
  opener_->OpenChosenFiles(paths);
}

void MainWindow::OpenLogSet() { opener_->OpenLogSet(); }

bool MainWindow::Loading() const { return opener_->Loading(); }

LogSetOpener& MainWindow::Opener() { return *opener_; }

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
  if (Loading()) {
    controls_.statusLine->setText("A log set is being read; drop the files again when it is done");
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
  loadListener_->RequestStop();
  QApplication::closeAllWindows();
  QApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the window during a load ends the load; the program ends with its last window.
  loadListener_->RequestStop();
  event->accept();
}

}  // namespace viewer
