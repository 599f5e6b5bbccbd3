/*
 * Builds the main window around one log document: a fixed-size client area with tab pages, chart
 * frame and bottom row, plus the menus and the helpers that tie them together. Construction order
 * matters. BuildMenus creates the archive menu that BuildChartAdditions places, BuildViews needs
 * the pages from MakeTabPages, and BuildChartAdditions needs the panels and field selection that
 * BuildViews made. The document's readingChanged and changed signals keep Open, Stop and Follow
 * enabled as the read allows. Drops, closing and Exit each either end a read in progress or are
 * refused during one.
 */
#include "viewer/MainWindow.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStyle>
#include <QTabWidget>
#include <algorithm>

#include "BottomRow.h"
#include "ChartAdditions.h"
#include "ChartFrame.h"
#include "ChartOptions.h"
#include "ChartPanels.h"
#include "DroppedFiles.h"
#include "FieldSelection.h"
#include "FieldSelectors.h"
#include "FitterPage.h"
#include "LogSetOpener.h"
#include "MenuBarKeys.h"
#include "NamedAction.h"
#include "OrbitPage.h"
#include "OutOfLimitRecords.h"
#include "ReadDisplay.h"
#include "ReadReports.h"
#include "RealtimePage.h"
#include "TabPages.h"
#include "TlmMenu.h"
#include "WindowLayout.h"
#include "WindowUpdates.h"
#include "document/DocumentChange.h"
#include "document/LogDocument.h"
#include "document/TextConversion.h"
#include "viewer/AboutWindow.h"
#include "viewer/ArchiveActions.h"
#include "viewer/ChartInteraction.h"
#include "viewer/Prompts.h"
#include "viewer/QcpChartSurface.h"
#include "viewer/Snapshot.h"
#include "viewer/chartwindow/ChartWindow.h"

namespace viewer {
namespace {

// A window just shown made no larger than the room its screen leaves beside panels and docks,
// and moved inside it. Before the window manager has framed it, a title bar is reckoned with.
void FitIntoAvailableRoom(QWidget& window) {
  const QScreen* screen = window.screen();
  if (screen == nullptr) return;
  const QRect room = screen->availableGeometry();
  // This is the frame size minus the client size; it is 0 by 0 until the window manager has framed
  // the window.
  QSize frame = window.frameGeometry().size() - window.size();
  if (frame.isNull()) frame.setHeight(window.style()->pixelMetric(QStyle::PM_TitleBarHeight));
  // It only ever shrinks: boundedTo keeps the smaller of each dimension, so a window that already
  // fits keeps its size.
  window.resize(window.size().boundedTo(room.size() - frame));
  const QRect framed = window.frameGeometry();
  // The upper bound is kept at least as large as the lower one, as std::clamp needs; a window
  // still wider than the room then sits at the room's left edge. Example: room x 0..1919, framed
  // width 1000 at left 1200 gives clamp(1200, 0, 920) = 920.
  const QPoint inside(std::clamp(framed.left(), room.left(),
                                 std::max(room.left(), room.right() + 1 - framed.width())),
                      std::clamp(framed.top(), room.top(),
                                 std::max(room.top(), room.bottom() + 1 - framed.height())));
  if (inside != framed.topLeft()) window.move(inside);
}

}  // namespace

MainWindow::MainWindow(document::LogDocument& document, Prompts& prompts, WindowOptions options,
                       QWidget* parent)
    : QMainWindow(parent),
      document_(document),
      prompts_(prompts),
      rememberChartLayout_(options.rememberChartLayout),
      rememberArchive_(options.rememberArchive) {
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
  // The client area's fixed size sets the window's size below, with the menu bar's height added.
  client->setFixedSize(kClientWidth, kClientHeight);
  client->setAutoFillBackground(true);
  setCentralWidget(client);

  // Made before MakeTabPages, which puts the selectors on the pages.
  selectors_ = new FieldSelectors(this);
  BuildMenus();
  TabPages pages = MakeTabPages(client, *selectors_);
  tabs_ = pages.tabs;
  realtimePage_ = pages.realtime;
  fitterPage_ = pages.fitter;
  entryPages_ = std::move(pages.entries);
  chartFrame_ = new ChartFrame(client);
  bottom_ = new BottomRow(client);
  BuildViews();
  BuildChartAdditions(options.rememberChartOptions);
  // Created after BuildMenus wired the Open action to it; that action's lambda reaches opener_
  // only when triggered, after this constructor has finished.
  opener_ = std::make_unique<LogSetOpener>(document_, prompts_, this);
  setAcceptDrops(true);

  // The window is fixed to the client area plus the menu bar's height, then centred on the primary
  // screen's free room; without a primary screen it stays where it was placed.
  setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
  if (const QScreen* screen = QApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
}

// The about and chart windows are made without a parent, so this window deletes them itself.
MainWindow::~MainWindow() {
  delete about_;
  delete chartWindow_;
}

void MainWindow::BuildMenus() {
  QMenu* file = menuBar()->addMenu("File");
  file->setObjectName("MnuFile");
  // Shortcut keys beside the captions, which keep no access letters.
  openAction_ = AddAction(file, "Open Log File", "MnuOpenLogFile", Qt::CTRL | Qt::Key_O);
  // OpenLogSet also refuses while a read runs, besides this action being disabled then.
  connect(openAction_, &QAction::triggered, this, [this] { opener_->OpenLogSet(); });
  QAction* reload = AddAction(file, "Reload", "MnuReload", Qt::Key_F5);
  connect(reload, &QAction::triggered, this, [this] {
    // With an archive pass shown, Reload reads that pass again from the archive; otherwise the
    // document reads its log files again.
    if (archive_->ShownPass()) {
      archive_->ReadShownPassAgain();
    } else {
      document_.ReadAgain();
    }
  });
  // A plain F, as log followers have it; a message slot being typed into keeps its F.
  followAction_ = AddAction(file, "Follow Logs", "MnuFollowLogs", Qt::Key_F);
  followAction_->setCheckable(true);
  connect(followAction_, &QAction::toggled, this, [this](bool on) { document_.SetFollowing(on); });
  stopAction_ = AddAction(file, "Stop Reading", "MnuStopReading", Qt::Key_Escape);
  stopAction_->setEnabled(false);
  connect(stopAction_, &QAction::triggered, this, [this] { document_.Stop(); });
  file->addSeparator();
  archiveMenu_ = new QMenu("Archive", this);  // in the menu bar after View
  // ArchiveActions gets the status line, a hook for the end of a new set's read, and a way to show
  // the chart window, which makes it on first use.
  archive_ = new ArchiveActions(
      {this, document_, prompts_, [this](const QString& text) { bottom_->ShowStatus(text); },
       [this] {
         // As a read of a new set ends: field 5 charted, the first record shown.
         selection_->SelectFieldAsUser(5);
         selection_->HScroll1_Change();
       },
       [this]() -> ChartWindow& { return ShowChartWindow(); }},
      file, archiveMenu_, rememberArchive_, this);
  file->addSeparator();
  QAction* exit = AddAction(file, "Exit", "MenuFileExit", Qt::CTRL | Qt::Key_Q);
  connect(exit, &QAction::triggered, this, [this] { ExitProgram(); });
  // One read at a time: Open waits for the running one, which Esc ends.
  connect(&document_, &document::LogDocument::readingChanged, this, [this](bool reading, bool) {
    openAction_->setEnabled(!reading);
    stopAction_->setEnabled(reading);
  });
  // A pass of the archive shown as the set has no files to follow.
  connect(&document_, &document::LogDocument::changed, this,
          [this](const document::DocumentChange& change) {
            // The Follow entry is set only when a change ends; an empty Elsewhere() is taken here
            // as the set coming from log files.
            if (!change.end) return;
            const bool files = document_.Elsewhere().empty();
            followAction_->setEnabled(files);
            followAction_->setToolTip(
                files ? QString("Read what the receiving program adds to the logs as it comes")
                      : QString("A pass from the archive has no log files to follow: open log "
                                "files to follow them; Reload reads the pass again"));
          });

  AddTlmMenu(menuBar());
  QAction* info = menuBar()->addAction("Info");
  info->setObjectName("MnuInfo");
  connect(info, &QAction::triggered, this, [this] { ShowAbout(); });
  OpenMenuBarOnF10(this);
}

void MainWindow::BuildViews() {
  // Pairs each sibling page's log with its chart, so ChartPanels can put a panel on every group
  // chart besides the frame's chart.
  std::vector<std::pair<telemetry::LogKind, QCustomPlot*>> groupCharts;
  for (OrbitPage* page : entryPages_) groupCharts.emplace_back(page->Log(), page->Chart());
  panels_ = std::make_unique<ChartPanels>(chartFrame_->Chart(), chartFrame_->BarToggleOverlap() + 2,
                                          groupCharts);
  // Built after panels_, whose targets it takes, and before Interact, which takes the selection.
  selection_ = std::make_unique<FieldSelection>(document_, state_, *selectors_, *realtimePage_,
                                                *chartFrame_, *bottom_, panels_->Targets());
  panels_->Interact(document_, prompts_, *selection_, *bottom_);
  new ReadDisplay(document_, this, *bottom_, *chartFrame_, *fitterPage_, entryPages_);
  new WindowUpdates(document_, *selection_, *bottom_, state_, panels_->Surfaces(), this);
  new ReadReports(document_, *bottom_, prompts_, this, this);

  connect(selectors_, &FieldSelectors::clicked, this,
          [this](int index) { selection_->SelectField(index); });
  connect(bottom_, &BottomRow::navigatorMoved, this, [this] { selection_->HScroll1_Change(); });
  connect(chartFrame_, &ChartFrame::barToggleClicked, this,
          [this] { selection_->BarToggleClicked(); });
  connect(bottom_, &BottomRow::snapshotClicked, this, [this] { SaveSnapshot(); });
  connect(&document_, &document::LogDocument::followingChanged, followAction_,
          &QAction::setChecked);
}

// Runs last: it needs selection_ and panels_ from BuildViews and archiveMenu_ from BuildMenus.
void MainWindow::BuildChartAdditions(bool rememberOptions) {
  chartOptions_ = new ChartOptions(rememberOptions, this);
  QMenu* view = chartOptions_->AddMenu(menuBar());
  view->addSeparator();
  QAction* charts = AddAction(view, "Chart Window", "MnuChartWindow", Qt::CTRL | Qt::Key_G);
  connect(charts, &QAction::triggered, this, [this] { ShowChartWindow(); });
  // Added here so the archive menu follows View, which AddMenu has just put on the bar.
  menuBar()->addMenu(archiveMenu_);
  additions_ = new ChartAdditions(document_, *selection_, *chartOptions_, this);
  // Each panel is given to the additions with its log and interaction, and its interaction gets
  // the chart option actions.
  for (ChartPanels::Panel& panel : panels_->All()) {
    additions_->Add(*panel.surface, panel.log, *panel.interaction);
    panel.interaction->AddChartOptions(chartOptions_->ChartActions());
  }
  auto* outOfLimit = new OutOfLimitRecords(document_, *bottom_, this);
  connect(chartOptions_, &ChartOptions::changed, this, [this] { additions_->Refresh(); });
  connect(chartOptions_, &ChartOptions::outOfLimitStepRequested, outOfLimit,
          &OutOfLimitRecords::Move);
}

void MainWindow::OpenChosenFiles(const std::vector<std::string>& paths) {
  opener_->OpenChosenFiles(paths);
}

void MainWindow::SelectField(int index) { selection_->SelectFieldAsUser(index); }

void MainWindow::ShowPage(int page) { tabs_->setCurrentIndex(page); }

QPixmap MainWindow::GrabClientArea() const { return centralWidget()->grab(); }

void MainWindow::SetSnapshotButtonShown(bool shown) { bottom_->SetSnapshotButtonShown(shown); }

void MainWindow::SetTimeAxis(bool on) { chartOptions_->SetTimeAxis(on); }

void MainWindow::SetEclipseShading(bool on) { chartOptions_->SetEclipseShading(on); }

void MainWindow::ShowAbout() {
  // Made on first use and kept, and centred only then; later calls show it where it was left.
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
  // Made on first use and fitted to the screen only then, so later calls keep the place and size
  // it was left with.
  const bool made = chartWindow_ == nullptr;
  if (made) chartWindow_ = new ChartWindow(document_, prompts_, {rememberChartLayout_});
  chartWindow_->show();
  if (made) FitIntoAvailableRoom(*chartWindow_);
  chartWindow_->raise();
  chartWindow_->activateWindow();
  return *chartWindow_;
}

void MainWindow::SaveSnapshot() {
  // The snapshot gets the client area to grab, one switch for the bar toggle and snapshot button
  // together, and the status line.
  const SnapshotScene scene{centralWidget(),
                            [this](bool shown) {
                              chartFrame_->SetBarToggleShown(shown);
                              bottom_->SetSnapshotButtonShown(shown);
                            },
                            [this](const QString& text) { bottom_->ShowStatus(text); }};
  // The image path kept in state_ and the current log's path go along with the scene.
  viewer::SaveSnapshot(scene, state_.ImagePath, document_.Store().State().CurrentLogPath, prompts_);
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
  // Any drag with URLs is accepted; which of its files are logs is only sorted out on drop.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent* event) {
  // The drop is accepted even when a running read refuses it, and the status line explains that
  // instead of a dialog.
  event->acceptProposedAction();
  if (document_.Reading()) {
    bottom_->ShowStatus("A log set is being read; drop the files again when it is done");
    return;
  }
  const DroppedFiles dropped = SortDroppedFiles(event->mimeData()->urls());
  // Refused files are named in one message, and the logs among the drop still open after it.
  if (!dropped.refused.isEmpty()) {
    prompts_.ShowMessage(this,
                         "Only real-time logs (*rt*.log) can be opened. Not opened: " +
                             document::Escaped(dropped.refused.join(", ")),
                         QApplication::applicationName(), MessageIcon::Information);
  }
  if (!dropped.logs.empty()) OpenChosenFiles(dropped.logs);
}

void MainWindow::ExitProgram() {
  // The read stops before the windows close, so no read is left running as the program quits.
  document_.Stop();
  QApplication::closeAllWindows();
  QApplication::quit();
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // Closing the window during a read ends the read; the program ends with its last window.
  document_.Stop();
  event->accept();
}

}  // namespace viewer
