#include "viewer/chartwindow/ChartWindow.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDockWidget>
#include <QDragMoveEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QSplitter>
#include <QVBoxLayout>

#include "ArchiveSeries.h"
#include "ChartCursors.h"
#include "FieldList.h"
#include "NamedAction.h"
#include "NewChannelDialog.h"
#include "PassOverlay.h"
#include "PlotStack.h"
#include "StatisticsPanel.h"
#include "UserSettings.h"
#include "viewer/DocumentChange.h"
#include "viewer/LogDocument.h"
#include "viewer/Prompts.h"
#include "viewer/SettingsFiles.h"
#include "viewer/TextConversion.h"
#include "viewer/chartwindow/FieldDrag.h"

namespace viewer {
namespace {

constexpr char kLayoutFilter[] = "Chart layouts (*.json)";
constexpr char kLastLayoutKey[] = "chartWindow/lastLayout";

std::optional<AxisSpan> SpanOf(bool zoomed, const QCPRange& range) {
  return zoomed ? std::optional(AxisSpan{range.lower, range.upper}) : std::nullopt;
}

}  // namespace

ChartWindow::ChartWindow(LogDocument& document, Prompts& prompts, ChartWindowOptions options,
                         QWidget* parent)
    : QMainWindow(parent),
      document_(document),
      prompts_(prompts),
      options_(options),
      plot_(new QCustomPlot),
      stack_(new PlotStack(plot_)),
      cursors_(new ChartCursors(*stack_)),
      statistics_(new StatisticsPanel(document.Store(), *stack_, *cursors_, nullptr)),
      fields_(new FieldList([this] { return stack_->PlotCount(); }, nullptr)),
      fieldDock_(new QDockWidget("Fields", this)),
      emptyHint_(new QLabel(
          "Drag fields here from the list on the left or from the main window's field buttons",
          plot_)),
      dropZone_(new QLabel("Drop a field here for a new plot below")) {
  setObjectName("ChartWindow");
  setWindowTitle("Quolar-1 Charts");
  BuildPanels();
  BuildMenus();

  connect(stack_, &PlotStack::keyRangeChanged, statistics_, &StatisticsPanel::Update);
  connect(stack_, &PlotStack::changed, this, [this] {
    emptyHint_->setVisible(stack_->PlotCount() == 0);
    statistics_->Update();
  });
  connect(cursors_, &ChartCursors::measurementChanged, statistics_, &StatisticsPanel::Update);
  connect(stack_, &PlotStack::samplesExtended, statistics_, &StatisticsPanel::Update);
  connect(fields_, &FieldList::addRequested, this,
          [this](const QString& name, int plot) { AddSeries(name, plot); });
  connect(plot_, &QWidget::customContextMenuRequested, this,
          [this](QPoint position) { ShowPlotMenu(position); });
  connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this] { stack_->ShowAll(); });
  connect(&document, &LogDocument::changed, this,
          [this](const DocumentChange& change) { Apply(change); });
  connect(&document, &LogDocument::channelsChanged, this, [this] {
    fields_->SetChannels(document_.Channels());
    Refresh();  // a channel drawn may have another definition now
  });
  fields_->SetChannels(document_.Channels());

  resize(ChartLayout{}.window);
  statistics_->Update();
  if (options_.rememberLayout) {
    const LayoutReading last = LayoutFromJson(UserSettings()->value(kLastLayoutKey).toByteArray());
    if (last.layout) ApplyLayout(*last.layout);
  }
}

ChartWindow::~ChartWindow() = default;

void ChartWindow::BuildPanels() {
  // Plots over a drop strip, the statistics under them, the field list docked on the left.
  plot_->setObjectName("ChartStack");
  plot_->setAcceptDrops(true);
  plot_->setContextMenuPolicy(Qt::CustomContextMenu);
  plot_->installEventFilter(this);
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
  dropZone_->installEventFilter(this);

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
  splitter->setSizes({560, 200});
  splitter->setChildrenCollapsible(false);
  setCentralWidget(splitter);

  fieldDock_->setObjectName("ChartFieldDock");
  fieldDock_->setWidget(fields_);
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
  for (QAction* panel : {fieldListAction_, statisticsAction_}) {
    panel->setCheckable(true);
    panel->setChecked(true);
  }
  connect(fieldListAction_, &QAction::toggled, fieldDock_, &QWidget::setVisible);
  connect(statisticsAction_, &QAction::toggled, statistics_, &QWidget::setVisible);
  view->addSeparator();
  timeAxisAction_ = AddAction(view, "Time Axis", "MnuChartTimeAxis");
  timeAxisAction_->setCheckable(true);
  connect(timeAxisAction_, &QAction::toggled, this, [this](bool on) { ApplyKeyScale(on); });
  connect(AddAction(view, "Show All", "MnuShowAll", Qt::CTRL | Qt::Key_0), &QAction::triggered,
          stack_, &PlotStack::ShowAll);
  connect(AddAction(view, "Clear Cursors", "MnuClearCursors", Qt::Key_Escape), &QAction::triggered,
          cursors_, &ChartCursors::Clear);
}

void ChartWindow::AddField(const telemetry::FieldEntry& field, int plot) {
  if (field.charted) AddSource(SourceOf(field), plot);
}

bool ChartWindow::AddSeries(const QString& name, int plot) {
  const std::optional<SeriesSource> source = FindSource(name, document_.Channels());
  if (source) AddSource(*source, plot);
  return source.has_value();
}

void ChartWindow::AddSource(const SeriesSource& source, int plot) {
  if (plot < 0 || plot >= stack_->PlotCount()) plot = stack_->AddPlot();
  if (overlay_) {
    AddPassSeries(source, plot);
    return;
  }
  stack_->AddSeries(plot, source, SamplesOf(source));
}

void ChartWindow::Refresh() {
  times_ = {};
  stack_->ReplaceSamples([this](const SeriesSource& source) { return SamplesOf(source); });
}

void ChartWindow::Apply(const DocumentChange& change) {
  // Read whole at its end; the archive is not the set.
  if (change.reading || archive_ || overlay_) return;
  if (change.end) {
    Refresh();
    return;
  }
  const telemetry::TelemetryStore& store = document_.Store();
  for (auto& times : times_) {
    const auto log = static_cast<telemetry::LogKind>(&times - times_.data());
    if (times && change.FirstChangedSlot(log) != 0) {
      times->Update(store, log, change.FirstChangedSlot(log));
    }
  }
  stack_->ExtendSamples([&](const SeriesSource& source, SeriesSamples& samples) {
    const int first = change.FirstChangedSlot(source.log);
    if (first == 0) return std::optional<size_t>(samples.Size());
    if (source.IsChannel()) {
      return viewer::ExtendSamples(samples, store, source.log, ChannelValues(source),
                                   stack_->Scale(), first, TimesOf(source.log));
    }
    return viewer::ExtendSamples(samples, store, *source.field, stack_->Scale(), first,
                                 TimesOf(source.log));
  });
}

const LogTimes* ChartWindow::TimesOf(telemetry::LogKind log) {
  if (stack_->Scale() != KeyScale::Utc) return nullptr;
  std::optional<LogTimes>& times = times_[telemetry::IndexOf(log)];
  if (!times) {
    times.emplace();
    times->Update(document_.Store(), log, 1);
  }
  return &*times;
}

std::span<const double> ChartWindow::ChannelValues(const SeriesSource& source) const {
  const std::optional<size_t> channel = document_.Channels().Find(source.name.toStdString());
  return channel ? document_.ChannelValuesOf(*channel) : std::span<const double>();
}

SeriesSamples ChartWindow::SamplesOf(const SeriesSource& source) {
  if (overlay_) return PassSamplesOf(source);
  if (archive_) return ArchiveSamplesOf(source);
  if (source.IsChannel()) {
    return ReadSamples(document_.Store(), source.log, ChannelValues(source), stack_->Scale(),
                       TimesOf(source.log));
  }
  return ReadSamples(document_.Store(), *source.field, stack_->Scale(), TimesOf(source.log));
}

void ChartWindow::SetTimeAxis(bool on) {
  timeAxisAction_->setChecked(on);  // the action's signal changes the scale
}

void ChartWindow::ApplyKeyScale(bool onTime) {
  cursors_->Clear();  // their keys mean nothing in the other units
  stack_->SetKeyScale(onTime ? KeyScale::Utc : KeyScale::Records,
                      [this](const SeriesSource& source) { return SamplesOf(source); });
}

void ChartWindow::AddLayoutChannels(const ChartLayout& layout) {
  // A channel defined here keeps its definition; one defined only in the layout joins the set
  // for this session (it is not written to the channels file).
  for (const channels::ChannelDefinition& definition : layout.channels) {
    if (!document_.Channels().Find(definition.name)) document_.AddChannel(definition);
  }
}

void ChartWindow::ApplyLayout(const ChartLayout& layout) {
  AddLayoutChannels(layout);
  QStringList unknown;
  if (overlay_) EndPassOverlay();
  stack_->RemoveAll();
  SetTimeAxis(layout.timeAxis || archive_);  // the archive's records have only their times
  cursors_->Clear();
  for (const ChartLayout::Plot& plot : layout.plots) {
    QList<std::pair<SeriesSource, QColor>> known;
    for (qsizetype i = 0; i < plot.fields.size(); ++i) {
      const std::optional<SeriesSource> source = FindSource(plot.fields[i], document_.Channels());
      if (!source) {
        if (!unknown.contains(plot.fields[i])) unknown << plot.fields[i];
        continue;
      }
      known.append({*source, i < plot.colours.size() ? QColor(plot.colours[i]) : QColor()});
    }
    if (known.isEmpty() && !plot.fields.isEmpty()) continue;  // nothing of it is left
    const int index = stack_->AddPlot();
    for (const auto& [source, colour] : known) {
      stack_->AddSeries(index, source, SamplesOf(source), colour);
    }
    if (plot.values) stack_->SetValueRange(index, false, {plot.values->lower, plot.values->upper});
    if (plot.values2) {
      stack_->SetValueRange(index, true, {plot.values2->lower, plot.values2->upper});
    }
  }
  if (layout.keys) stack_->SetKeyRange({layout.keys->lower, layout.keys->upper});
  cursors_->SetMeasurement(layout.cursorA, layout.cursorB);
  fieldListAction_->setChecked(layout.fieldList);
  statisticsAction_->setChecked(layout.statistics);
  resize(layout.window);
  plot_->replot();
  if (!unknown.isEmpty()) {
    Report(QString("The layout names %1 that the chart window cannot draw: %2. The rest is shown.")
               .arg(unknown.size() == 1 ? "a field" : "fields", unknown.join(", ")));
  }
}

ChartLayout ChartWindow::CurrentLayout() const {
  ChartLayout layout;
  const channels::ChannelSet& defined = document_.Channels();
  size_t channelsUsed = 0;  // the channels up to the last one drawn, which it may use
  for (const PlotStack::Plot& plot : stack_->Plots()) {
    ChartLayout::Plot saved;
    for (const PlotStack::Series& series : plot.series) {
      // Compared passes keep their fields: a pass's series means nothing in another set.
      const QString name = overlay_ ? overlay_->FieldOf(series.source).name : series.source.name;
      if (saved.fields.contains(name)) continue;
      saved.fields << name;
      saved.colours << series.graph->pen().color().name();
      if (series.source.IsChannel()) {
        if (const auto channel = defined.Find(series.source.name.toStdString())) {
          channelsUsed = std::max(channelsUsed, *channel + 1);
        }
      }
    }
    saved.values = SpanOf(plot.valuesZoomed, plot.rect->axis(QCPAxis::atLeft)->range());
    saved.values2 = SpanOf(plot.values2Zoomed, plot.rect->axis(QCPAxis::atRight)->range());
    layout.plots.push_back(saved);
  }
  const std::vector<channels::ChannelDefinition> definitions = defined.Definitions();
  layout.channels.assign(definitions.begin(),
                         definitions.begin() + static_cast<long>(channelsUsed));
  if (!overlay_) {  // seconds since a pass began are no keys of the set
    layout.keys = SpanOf(stack_->KeysZoomed(), stack_->KeyRange());
    layout.cursorA = cursors_->A();
    layout.cursorB = cursors_->B();
  }
  layout.timeAxis = timeAxisAction_->isChecked();
  layout.fieldList = fieldListAction_->isChecked();
  layout.statistics = statisticsAction_->isChecked();
  layout.window = size();
  return layout;
}

std::optional<ChartLayout> ChartWindow::ReadLayout(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    Report("The layout " + Escaped(path) + " could not be read: " + file.errorString());
    return std::nullopt;
  }
  const LayoutReading reading = LayoutFromJson(file.readAll());
  if (!reading.layout) {
    Report("The file " + Escaped(path) + " is not a chart layout: " + reading.error);
  }
  return reading.layout;
}

bool ChartWindow::OpenLayout(const QString& path) {
  const std::optional<ChartLayout> layout = ReadLayout(path);
  if (layout) ApplyLayout(*layout);
  return layout.has_value();
}

bool ChartWindow::SaveLayout(const QString& path) {
  QFile file(path);
  const QByteArray json = LayoutToJson(CurrentLayout());
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(json) != json.size()) {
    Report("The layout could not be written to " + Escaped(path));
    return false;
  }
  return true;
}

void ChartWindow::ChooseLayoutToOpen() {
  const QString path = prompts_.ChooseOpenFile(this, "Open Layout", {kLayoutFilter});
  if (!path.isEmpty()) OpenLayout(path);
}

void ChartWindow::ChooseLayoutToSave() {
  const QString path = WithDefaultSuffix(
      prompts_.ChooseSaveFile(this, "Save Layout", {kLayoutFilter}, nullptr), "json");
  if (!path.isEmpty()) SaveLayout(path);
}

void ChartWindow::ShowNewChannelDialog() {
  auto* dialog = new NewChannelDialog(document_.Channels(), this);
  connect(dialog, &QDialog::accepted, this,
          [this, dialog] { AddNewChannel(dialog->Definition()); });
  connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
  dialog->open();
}

bool ChartWindow::AddNewChannel(const channels::ChannelDefinition& definition) {
  const std::vector<channels::ChannelFault> faults = document_.AddChannel(definition);
  if (!faults.empty()) {
    Report("The channel was not added: " + DescribeCheck({faults, {}}, definition));
    return false;
  }
  const QString path = QString::fromStdString(document_.ChannelsPath());
  if (path.isEmpty()) {
    Report("No channels file is in use: the channel is kept until the program ends.");
  } else if (!AppendToChannelsFile(path, definition) &&
             !SaveChannelsInAnotherFile(document_, prompts_, this)) {
    Report("The channel is kept until the program ends.");
  }
  return true;
}

void ChartWindow::Report(const QString& text) {
  prompts_.ShowMessage(this, text, QApplication::applicationName(), MessageIcon::Information);
}

void ChartWindow::ShowPlotMenu(QPoint position) {
  QMenu menu(this);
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

bool ChartWindow::eventFilter(QObject* watched, QEvent* event) {
  // Fields dropped on a plot join it; dropped anywhere else, they start a new plot below.
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!FindSource(SeriesNameOf(drag->mimeData()), document_.Channels())) return false;
      drag->acceptProposedAction();
      if (watched == plot_) stack_->HighlightPlot(stack_->PlotAt(drag->position()));
      return true;
    }
    case QEvent::DragLeave:
      stack_->HighlightPlot(-1);
      return false;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const std::optional<SeriesSource> source =
          FindSource(SeriesNameOf(drop->mimeData()), document_.Channels());
      if (!source) return false;
      stack_->HighlightPlot(-1);
      AddSource(*source, watched == plot_ ? stack_->PlotAt(drop->position()) : -1);
      drop->acceptProposedAction();
      return true;
    }
    default:
      return QMainWindow::eventFilter(watched, event);
  }
}

void ChartWindow::closeEvent(QCloseEvent* event) {
  if (options_.rememberLayout)
    UserSettings()->setValue(kLastLayoutKey, LayoutToJson(CurrentLayout()));
  event->accept();
}

}  // namespace viewer
