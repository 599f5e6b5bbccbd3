/*
 * A main window holding a stack of QCustomPlot plots with measurement cursors, a statistics panel
 * under them, a docked field list, and Layout and View menus. Fields arrive by drag and drop, from
 * the field list or through AddField, and each is handed to PlotSources together with a plot
 * index. Signals from the stack, the cursors and the sources refresh the statistics, the empty
 * hint and the Time Axis action. Layouts are read and written through ChartLayout's functions.
 * With rememberLayout set, the window stores its layout in the user settings on close and
 * reapplies it when it is next built.
 */
#include "viewer/chartwindow/ChartWindow.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenuBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "ChartCursors.h"
#include "FieldList.h"
#include "MenuBarKeys.h"
#include "NamedAction.h"
#include "NewChannelDialog.h"
#include "PlotSources.h"
#include "PlotStack.h"
#include "StatisticsPanel.h"
#include "UserSettings.h"
#include "document/LogDocument.h"
#include "viewer/Prompts.h"
#include "viewer/chartwindow/FieldDrag.h"

namespace viewer {
namespace {

constexpr char kLayoutFilter[] = "Chart layouts (*.json)";
constexpr char kLastLayoutKey[] = "chartWindow/lastLayout";

// Gives none for an axis that is not zoomed, so a saved layout only keeps spans that differ from
// the automatic view.
std::optional<AxisSpan> SpanOf(bool zoomed, const QCPRange& range) {
  return zoomed ? std::optional(AxisSpan{range.lower, range.upper}) : std::nullopt;
}

}  // namespace

ChartWindow::ChartWindow(document::LogDocument& document, Prompts& prompts,
                         ChartWindowOptions options, QWidget* parent)
    : QMainWindow(parent),
      document_(document),
      prompts_(prompts),
      options_(options),
      plot_(new QCustomPlot),
      stack_(new PlotStack(plot_)),
      cursors_(new ChartCursors(*stack_)),
      statistics_(new StatisticsPanel(*stack_, *cursors_, nullptr)),
      fields_(new FieldList([this] { return stack_->PlotCount(); }, nullptr)),
      fieldDock_(new QDockWidget("Fields", this)),
      emptyHint_(new QLabel(
          "Drag fields here from the list on the left or from the main window's field buttons",
          plot_)),
      dropZone_(new QLabel("Drop a field here for a new plot below")),
      sources_(new PlotSources(*stack_, document, this)) {
  setObjectName("ChartWindow");
  setWindowTitle("Quolar-1 Charts");
  // BuildMenus creates the actions that the handlers below and ApplyLayout use, so it runs before
  // any layout is applied.
  BuildPanels();
  BuildMenus();

  // The statistics are recomputed whenever the key range, the plots, the samples, the figures or
  // the cursors change.
  connect(stack_, &PlotStack::keyRangeChanged, statistics_, &StatisticsPanel::Update);
  connect(stack_, &PlotStack::changed, this, [this] {
    // The hint shows only while the stack has no plot at all.
    emptyHint_->setVisible(stack_->PlotCount() == 0);
    statistics_->Update();
  });
  connect(cursors_, &ChartCursors::measurementChanged, statistics_, &StatisticsPanel::Update);
  connect(stack_, &PlotStack::samplesChanged, statistics_, &StatisticsPanel::Update);
  connect(stack_, &PlotStack::statisticsChanged, statistics_, &StatisticsPanel::Update);
  connect(sources_, &PlotSources::scalesChanged, this,
          [this] { timeAxisAction_->setEnabled(sources_->OffersTimeAxis()); });
  // A lost server is said once, not at every zoom; reads try again by themselves.
  connect(sources_, &PlotSources::unreadable, this, [this](const QString& message) {
    Report(QString("The archive could not be read: %1. The charts keep what they had read and "
                   "read again as the view moves.")
               .arg(message));
  });
  connect(fields_, &FieldList::addRequested, this,
          [this](const QString& name, int plot) { AddSeries(name, plot); });
  connect(plot_, &QWidget::customContextMenuRequested, this,
          [this](QPoint position) { ShowPlotMenu(position); });
  connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { stack_->ShowAll(); });
  connect(&document, &document::LogDocument::channelsChanged, this, [this] {
    fields_->SetChannels(document_.Channels());
    sources_->ChannelsChanged();
  });
  // Fills the list once now, because channelsChanged only reports later changes.
  fields_->SetChannels(document_.Channels());

  // Starts at the default layout size; a remembered layout applied below may resize the window
  // again.
  resize(ChartLayout{}.window);
  statistics_->Update();
  if (options_.rememberLayout) {
    // An absent or corrupt setting fails to parse and is ignored without a message, leaving the
    // window empty.
    const LayoutReading last = LayoutFromJson(UserSettings()->value(kLastLayoutKey).toByteArray());
    if (last.layout) ApplyLayout(*last.layout);
  }
}

ChartWindow::~ChartWindow() {
  stack_->RemoveAll();  // the series' sources go before the reader they may use
}

void ChartWindow::BuildPanels() {
  // Plots over a drop strip, the statistics under them, the field list docked on the left.
  plot_->setObjectName("ChartStack");
  plot_->setAcceptDrops(true);
  plot_->setContextMenuPolicy(Qt::CustomContextMenu);
  emptyHint_->setObjectName("ChartEmptyHint");
  emptyHint_->setAlignment(Qt::AlignCenter);
  emptyHint_->setWordWrap(true);
  emptyHint_->setStyleSheet("color: rgb(110, 110, 110); font-size: 11pt;");
  (new QVBoxLayout(plot_))->addWidget(emptyHint_);
  dropZone_->setObjectName("ChartDropZone");
  dropZone_->setAlignment(Qt::AlignCenter);
  dropZone_->setAcceptDrops(true);
  dropZone_->setStyleSheet(
      "color: rgb(110, 110, 110); border: 1px dashed rgb(170, 170, 170); padding: 3px;");
  // Fields dropped on a plot join it; dropped anywhere else, they start a new plot below.
  auto* drops = new FieldDropTarget(
      {[this](const QString& name) { return FindQuantity(name, document_.Channels()).has_value(); },
       [this](const QString& name, QObject* on, QPointF position) {
         // A drop on the plots joins the plot under the pointer; a drop on the strip passes -1,
         // which asks for a new plot below.
         AddQuantity(*FindQuantity(name, document_.Channels()),
                     on == plot_ ? stack_->PlotAt(position) : -1);
       },
       [this](QObject* on, QPointF position) {
         // While a drag moves, the plot under the pointer is highlighted; over the drop strip -1
         // is passed instead.
         stack_->HighlightPlot(on == plot_ ? stack_->PlotAt(position) : -1);
       }},
      this);
  drops->Watch(plot_);
  drops->Watch(dropZone_);

  auto* plots = new QWidget;
  auto* plotsLayout = new QVBoxLayout(plots);
  plotsLayout->setContentsMargins(0, 0, 4, 2);
  plotsLayout->setSpacing(2);
  plotsLayout->addWidget(plot_, 1);
  plotsLayout->addWidget(dropZone_);
  auto* splitter = new QSplitter(Qt::Vertical);
  splitter->addWidget(plots);
  splitter->addWidget(statistics_);
  splitter->setStretchFactor(0, 1);
  // The plots start at 560 pixels and the statistics at 200, and stretch factor 1 gives any extra
  // height to the plots.
  splitter->setSizes({560, 200});
  splitter->setChildrenCollapsible(false);
  setCentralWidget(splitter);

  fieldDock_->setObjectName("ChartFieldDock");
  fieldDock_->setWidget(fields_);
  // The dock cannot be closed from its own title bar, so the View menu's Field List action is what
  // hides it.
  fieldDock_->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
  addDockWidget(Qt::LeftDockWidgetArea, fieldDock_);
  resizeDocks({fieldDock_}, {210}, Qt::Horizontal);
}

void ChartWindow::BuildMenus() {
  QMenu* layout = menuBar()->addMenu("Layout");
  connect(AddAction(layout, "Open Layout...", "MnuOpenLayout", QKeySequence::Open),
          &QAction::triggered, this, [this] { ChooseLayoutToOpen(); });
  connect(AddAction(layout, "Save Layout...", "MnuSaveLayout", QKeySequence::Save),
          &QAction::triggered, this, [this] { ChooseLayoutToSave(); });
  layout->addSeparator();
  connect(AddAction(layout, "New Channel...", "MnuNewChannel"), &QAction::triggered, this,
          [this] { ShowNewChannelDialog(); });
  layout->addSeparator();
  connect(AddAction(layout, "Close", "MnuCloseCharts", QKeySequence::Close), &QAction::triggered,
          this, &QWidget::close);

  QMenu* view = menuBar()->addMenu("View");
  fieldListAction_ = AddAction(view, "Field List", "MnuFieldList");
  statisticsAction_ = AddAction(view, "Statistics", "MnuStatistics");
  // Both panels start visible, which matches their actions starting checked.
  for (QAction* panel : {fieldListAction_, statisticsAction_}) {
    panel->setCheckable(true);
    panel->setChecked(true);
  }
  connect(fieldListAction_, &QAction::toggled, fieldDock_, &QWidget::setVisible);
  connect(statisticsAction_, &QAction::toggled, statistics_, &QWidget::setVisible);
  view->addSeparator();
  timeAxisAction_ = AddAction(view, "Time Axis", "MnuChartTimeAxis");
  timeAxisAction_->setCheckable(true);
  connect(timeAxisAction_, &QAction::toggled, this, [this](bool on) {
    cursors_->Clear();  // their keys mean nothing in other units
    sources_->SetTimeAxis(on);
  });
  // toggled also fires when SetTimeAxis checks the action from code, while triggered fires only on
  // a menu choice. chosenTimeAxis_ therefore keeps the scale that was last picked by hand or set
  // by a layout, and closeEvent saves that one.
  connect(timeAxisAction_, &QAction::triggered, this, [this](bool on) { chosenTimeAxis_ = on; });
  connect(AddAction(view, "Show All", "MnuShowAll", Qt::CTRL | Qt::Key_0), &QAction::triggered,
          stack_, &PlotStack::ShowAll);
  connect(AddAction(view, "Clear Cursors", "MnuClearCursors", Qt::Key_Escape), &QAction::triggered,
          cursors_, &ChartCursors::Clear);
  OpenMenuBarOnF10(this);
}

void ChartWindow::AddField(const telemetry::FieldEntry& field, int plot) {
  // A field the catalogue marks as not charted is ignored without a message.
  if (field.charted) AddQuantity(QuantityOf(field), plot);
}

bool ChartWindow::AddSeries(const QString& name, int plot) {
  const std::optional<Quantity> quantity = FindQuantity(name, document_.Channels());
  if (quantity) AddQuantity(*quantity, plot);
  // Returns whether the name was found among the fields and the document's channels.
  return quantity.has_value();
}

void ChartWindow::AddQuantity(const Quantity& quantity, int plot, QColor colour) {
  sources_->Add(quantity, plot, colour);
}

void ChartWindow::SetTimeAxis(bool on) {
  timeAxisAction_->setChecked(on);  // the action's signal changes the scale
}

void ChartWindow::ShowArchive(const QString& target) {
  // As with a change of scale, cursor keys taken in the previous view are dropped.
  cursors_->Clear();
  sources_->ShowArchive(target);
}

bool ChartWindow::ShowsArchive() const { return sources_->ShowsArchive(); }

void ChartWindow::ComparePasses(const QString& target, std::vector<archive::Pass> passes,
                                const QString& field) {
  // An empty stack, meaning no plots or only plots without series, is replaced by one plot of
  // field. Otherwise the plots already shown are compared as they stand.
  const bool empty = std::all_of(stack_->Plots().begin(), stack_->Plots().end(),
                                 [](const PlotStack::Plot& plot) { return plot.series.empty(); });
  if (empty) {
    const std::optional<Quantity> quantity = FindQuantity(field, document_.Channels());
    if (!quantity) {
      Report(QString("%1 is no field of the archive: there is nothing to compare").arg(field));
      return;
    }
    stack_->RemoveAll();
    AddQuantity(*quantity, -1);
  }
  cursors_->Clear();
  sources_->ComparePasses(target, std::move(passes));
}

bool ChartWindow::ComparesPasses() const { return sources_->ComparesPasses(); }

void ChartWindow::WaitUntilDrawn() {
  QElapsedTimer waited;
  waited.start();
  statistics_->Update();  // asks for the figures too
  // Waits at most 60 seconds for the sources to stop being busy, handling events in slices of up
  // to 50 ms. The last processEvents handles whatever is still queued once they finish.
  while (sources_->Busy() && waited.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  }
  QCoreApplication::processEvents();
}

void ChartWindow::AddLayoutChannels(const ChartLayout& layout) {
  // A channel defined here keeps its definition; one defined only in the layout joins the set
  // for this session (it is not written to the channels file).
  for (const channels::ChannelDefinition& definition : layout.channels) {
    if (!document_.Channels().Find(definition.name)) document_.AddChannel(definition);
  }
}

void ChartWindow::ApplyLayout(const ChartLayout& layout) {
  // Channels come first, so that the FindQuantity lookups below can see channels defined only in
  // the layout.
  AddLayoutChannels(layout);
  QStringList unknown;
  // Set directly because SetTimeAxis below changes the action from code, which does not fire
  // triggered.
  chosenTimeAxis_ = layout.timeAxis;
  cursors_->Clear();
  // Compared passes end: the layout's quantities are drawn over the archive or the set.
  sources_->EndComparison();
  stack_->RemoveAll();
  // If this changes the action's state, its toggled handler clears the cursors and switches the
  // sources' scale before any quantity is added.
  SetTimeAxis(layout.timeAxis);
  for (const ChartLayout::Plot& plot : layout.plots) {
    QList<std::pair<Quantity, QColor>> known;
    for (qsizetype i = 0; i < plot.fields.size(); ++i) {
      const std::optional<Quantity> quantity = FindQuantity(plot.fields[i], document_.Channels());
      if (!quantity) {
        if (!unknown.contains(plot.fields[i])) unknown << plot.fields[i];
        continue;
      }
      // A field past the end of the colour list gets a default-constructed QColor.
      known.append({*quantity, i < plot.colours.size() ? QColor(plot.colours[i]) : QColor()});
    }
    // A plot whose every field is unknown is skipped, but a plot saved with no fields still gets
    // an empty plot.
    if (known.isEmpty() && !plot.fields.isEmpty()) continue;  // nothing of it is left
    const int index = stack_->AddPlot();
    for (const auto& [quantity, colour] : known) AddQuantity(quantity, index, colour);
    // Value spans are set after the series are added, so they land on a plot that already holds
    // its series.
    if (plot.values) stack_->SetValueRange(index, false, {plot.values->lower, plot.values->upper});
    if (plot.values2) {
      stack_->SetValueRange(index, true, {plot.values2->lower, plot.values2->upper});
    }
  }
  if (layout.keys) {
    stack_->SetKeyRange({layout.keys->lower, layout.keys->upper});
    sources_->ShowView();
  }
  cursors_->SetMeasurement(layout.cursorA, layout.cursorB);
  fieldListAction_->setChecked(layout.fieldList);
  statisticsAction_->setChecked(layout.statistics);
  resize(layout.window);
  plot_->replot();
  // Each unknown name is reported once, after everything else is shown.
  if (!unknown.isEmpty()) {
    Report(QString("The layout names %1 that the chart window cannot draw: %2. The rest is shown.")
               .arg(unknown.size() == 1 ? "a field" : "fields", unknown.join(", ")));
  }
}

ChartLayout ChartWindow::CurrentLayout() const {
  ChartLayout layout;
  const channels::ChannelSet& defined = document_.Channels();
  // Example: if the plots draw the channels at definition indexes 1 and 4, channelsUsed becomes 5
  // and definitions 0 to 4 are saved, because a later channel may use an earlier one.
  size_t channelsUsed = 0;  // the channels up to the last one drawn, which it may use
  for (int p = 0; p < stack_->PlotCount(); ++p) {
    const PlotStack::Plot& plot = stack_->Plots()[p];
    ChartLayout::Plot saved;
    // Compared passes keep their quantities: a pass's series means nothing in another set.
    for (const auto& [quantity, colour] : QuantitiesOfPlot(*stack_, p)) {
      saved.fields << quantity.name;
      // QColor::name gives "#rrggbb", the only colour form the layout reader accepts.
      saved.colours << colour.name();
      if (quantity.IsChannel()) {
        if (const auto channel = defined.Find(quantity.name.toStdString())) {
          channelsUsed = std::max(channelsUsed, *channel + 1);
        }
      }
    }
    // Each value axis keeps its span only when it is zoomed.
    saved.values = SpanOf(plot.valuesZoomed, plot.rect->axis(QCPAxis::atLeft)->range());
    saved.values2 = SpanOf(plot.values2Zoomed, plot.rect->axis(QCPAxis::atRight)->range());
    layout.plots.push_back(saved);
  }
  const std::vector<channels::ChannelDefinition> definitions = defined.Definitions();
  layout.channels.assign(definitions.begin(),
                         definitions.begin() + static_cast<long>(channelsUsed));
  if (!sources_->ComparesPasses()) {  // seconds since a pass began are no keys of the set
    layout.keys = SpanOf(stack_->KeysZoomed(), stack_->KeyRange());
    layout.cursorA = cursors_->A();
    layout.cursorB = cursors_->B();
  }
  // This saves the action's current state; closeEvent replaces it with chosenTimeAxis_.
  layout.timeAxis = timeAxisAction_->isChecked();
  layout.fieldList = fieldListAction_->isChecked();
  layout.statistics = statisticsAction_->isChecked();
  layout.window = size();
  return layout;
}

std::optional<ChartLayout> ChartWindow::ReadLayout(const QString& path) {
  LayoutReading reading = ReadLayoutFile(path);
  if (!reading.layout) Report(reading.error);
  // On failure the error is reported here and none is returned.
  return std::move(reading.layout);
}

bool ChartWindow::OpenLayout(const QString& path) {
  const std::optional<ChartLayout> layout = ReadLayout(path);
  if (layout) ApplyLayout(*layout);
  return layout.has_value();
}

bool ChartWindow::SaveLayout(const QString& path) {
  const QString error = WriteLayoutFile(path, CurrentLayout());
  if (!error.isEmpty()) Report(error);
  return error.isEmpty();
}

void ChartWindow::ChooseLayoutToOpen() {
  const QString path = prompts_.ChooseOpenFile(this, "Open Layout", {kLayoutFilter});
  // An empty path means the dialog was cancelled, and nothing is opened.
  if (!path.isEmpty()) OpenLayout(path);
}

void ChartWindow::ChooseLayoutToSave() {
  const QString path = WithDefaultSuffix(
      prompts_.ChooseSaveFile(this, "Save Layout", {kLayoutFilter}, nullptr), "json");
  // Nothing is saved when the path is empty.
  if (!path.isEmpty()) SaveLayout(path);
}

void ChartWindow::ShowNewChannelDialog() {
  auto* dialog = new NewChannelDialog(document_.Channels(), this);
  connect(dialog, &QDialog::accepted, this,
          [this, dialog] { AddNewChannel(dialog->Definition()); });
  // deleteLater waits until control returns to the event loop, so the accepted handler can still
  // read the dialog's definition.
  connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
  dialog->open();
}

bool ChartWindow::AddNewChannel(const channels::ChannelDefinition& definition) {
  return KeepNewChannel(document_, definition, prompts_, this);
}

void ChartWindow::Report(const QString& text) {
  prompts_.ShowMessage(this, text, QApplication::applicationName(), MessageIcon::Information);
}

void ChartWindow::ShowPlotMenu(QPoint position) {
  QMenu menu(this);
  // Remove entries appear only when the right-click lands on a plot; menu text numbers the plots
  // from 1.
  if (const int plot = stack_->PlotAt(position); plot >= 0) {
    const std::vector<PlotStack::Series>& series = stack_->Plots()[plot].series;
    for (int i = 0; i < static_cast<int>(series.size()); ++i) {
      menu.addAction("Remove " + series[i].Name(), this,
                     [this, plot, i] { stack_->RemoveSeries(plot, i); });
    }
    menu.addAction(QString("Remove Plot %1").arg(plot + 1), this,
                   [this, plot] { stack_->RemovePlot(plot); });
    menu.addSeparator();
  }
  menu.addAction("Show All", stack_, &PlotStack::ShowAll);
  menu.addAction("Clear Cursors", cursors_, &ChartCursors::Clear)
      ->setEnabled(cursors_->A().has_value());
  menu.exec(plot_->mapToGlobal(position));
}

void ChartWindow::closeEvent(QCloseEvent* event) {
  if (options_.rememberLayout) {
    // Saves the time-axis setting last chosen rather than the action's current state. When the two
    // differ, WithTimeAxis also drops the key span and the cursors, because they are in the other
    // scale's units.
    const ChartLayout kept = WithTimeAxis(CurrentLayout(), chosenTimeAxis_);
    UserSettings()->setValue(kLastLayoutKey, LayoutToJson(kept));
  }
  event->accept();
}

}  // namespace viewer
