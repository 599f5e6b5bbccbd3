#pragma once

#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>
#include <span>

#include "archive/Passes.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/LogKind.h"
#include "viewer/chartwindow/ChartLayout.h"
#include "viewer/chartwindow/SeriesSamples.h"
#include "viewer/chartwindow/SeriesSource.h"

class QAction;
class QCustomPlot;
class QDockWidget;
class QLabel;
class QTimer;

namespace archive {
class Archive;
}

namespace viewer {

class ArchiveSeries;
class BucketBands;
class ChartCursors;
class FieldList;
class LogDocument;
class PassOverlay;
class PlotStack;
class Prompts;
class StatisticsPanel;
struct DocumentChange;
struct KeySpan;

struct ChartWindowOptions {
  // Start from the layout the window had when it was last closed, and keep it when it closes.
  bool rememberLayout = false;
};

// A window of its own beside the main window: a column of plots over one key axis, fields added
// by dragging them in, a cursor line across all plots, two measurement cursors, statistics of
// what is in view, and layouts saved as JSON. It follows the log set's document: a read of the
// set reads its series again, new records extend them.
class ChartWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The window adds the channels a layout carries to the document when they are not defined.
  ChartWindow(LogDocument& document, Prompts& prompts, ChartWindowOptions options = {},
              QWidget* parent = nullptr);
  ~ChartWindow() override;

  // Shows a layout: its plots, zoom, cursors, panels and size. Names that are no field the window
  // can draw nor a channel (of the document, or defined in the layout) are reported and left
  // out; the rest is shown.
  void ApplyLayout(const ChartLayout& layout);
  ChartLayout CurrentLayout() const;
  // Read or write a layout file; a failure is reported and changes nothing.
  std::optional<ChartLayout> ReadLayout(const QString& path);
  bool OpenLayout(const QString& path);
  bool SaveLayout(const QString& path);

  // Adds a field to a plot (from 0); -1 or a plot beyond the last adds a new plot below.
  void AddField(const telemetry::FieldEntry& field, int plot);
  // The same for a field or a computed channel by name; false for any other name.
  bool AddSeries(const QString& name, int plot);
  // A new channel: added to the document's channels (the field list shows it) and saved at the
  // end of the channels file in use; a fault is reported and adds nothing.
  bool AddNewChannel(const channels::ChannelDefinition& definition);
  // Reads every series again from the tables, after the log set was read; the zoom stays.
  void Refresh();
  // Records at their UTC times (gaps between passes break the lines) or at their numbers, for
  // this run: the layout kept at closing has the key axis last chosen in the menu or a layout.
  void SetTimeAxis(bool on);

  // Draws every field from the archive instead of the log set, on the UTC axis: the whole
  // archive from its reduced data, finer buckets and then the records themselves as the view
  // narrows. nullptr goes back to the log set.
  void ShowArchive(std::shared_ptr<archive::Archive> archive);
  bool ShowsArchive() const { return archive_ != nullptr; }

  // Lays the passes over one another on the seconds since each began: every field the window
  // shows (the given one when it shows none) gets a series per pass, read from the archive, and
  // a field added later does too. Opening a layout or the archive ends the comparison, keeping
  // the fields.
  void ComparePasses(std::shared_ptr<archive::Archive> archive, std::vector<archive::Pass> passes,
                     const QString& field);
  bool ComparesPasses() const { return overlay_ != nullptr; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildPanels();
  void BuildMenus();
  void ShowPlotMenu(QPoint position);
  void ChooseLayoutToOpen();
  void ShowNewChannelDialog();
  void ChooseLayoutToSave();
  void Report(const QString& text);
  void AddSource(const SeriesSource& source, int plot);
  void AddLayoutChannels(const ChartLayout& layout);
  SeriesSamples SamplesOf(const SeriesSource& source);
  // A channel's values as the document keeps them; none when it is no longer defined.
  std::span<const double> ChannelValues(const SeriesSource& source) const;
  // The times of a log's records on the UTC axis, read once and kept up to date; nothing on the
  // record axis.
  const LogTimes* TimesOf(telemetry::LogKind log);
  void ApplyKeyScale(bool onTime);
  void Apply(const DocumentChange& change);
  SeriesSamples ArchiveSamplesOf(const SeriesSource& source);
  // After the view moved: reads the archive again where the view needs other buckets.
  void FollowArchiveView();
  void AddPassSeries(const SeriesSource& field, int plot);  // one for each compared pass
  SeriesSamples PassSamplesOf(const SeriesSource& source);
  // Back from compared passes to the window's own key scale, with no plot.
  void EndPassOverlay();

  LogDocument& document_;
  std::array<std::optional<LogTimes>, telemetry::kMaxLogTypes> times_;
  Prompts& prompts_;
  ChartWindowOptions options_;
  QCustomPlot* plot_;
  PlotStack* stack_;
  ChartCursors* cursors_;
  StatisticsPanel* statistics_;
  FieldList* fields_;
  QDockWidget* fieldDock_;
  QLabel* emptyHint_;
  QLabel* dropZone_;
  QAction* fieldListAction_ = nullptr;
  QAction* statisticsAction_ = nullptr;
  QAction* timeAxisAction_ = nullptr;
  bool chosenTimeAxis_ = false;  // by the menu or the last layout applied
  std::unique_ptr<ArchiveSeries> archive_;
  BucketBands* bands_ = nullptr;
  QTimer* archiveView_ = nullptr;
  std::optional<std::pair<double, double>> archiveRead_;  // the span read; nothing: the whole
  std::unique_ptr<PassOverlay> overlay_;
};

}  // namespace viewer
