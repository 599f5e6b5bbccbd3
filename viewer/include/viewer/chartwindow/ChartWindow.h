#pragma once

#include <QColor>
#include <QMainWindow>
#include <memory>
#include <optional>
#include <vector>

#include "archive/Passes.h"
#include "channels/ChannelDefinition.h"
#include "telemetry/FieldCatalogue.h"
#include "viewer/chartwindow/ChartLayout.h"
#include "viewer/chartwindow/Quantity.h"

class QAction;
class QCustomPlot;
class QDockWidget;
class QLabel;

namespace document {
class LogDocument;
}  // namespace document

namespace viewer {

class ChartCursors;
class FieldList;
class PlotSources;
class PlotStack;
class Prompts;
class StatisticsPanel;

struct ChartWindowOptions {
  // Start from the layout the window had when it was last closed, and keep it when it closes.
  bool rememberLayout = false;
};

// A window of its own beside the main window: a column of plots over one key axis, fields added
// by dragging them in, a cursor line across all plots, two measurement cursors, statistics of
// what is in view, and layouts saved as JSON. Its series come from an origin: the open log set
// (kept current as the document changes), the archive, or passes of the archive laid over one
// another.
class ChartWindow : public QMainWindow {
  Q_OBJECT

 public:
  // The window adds the channels a layout carries to the document when they are not defined.
  ChartWindow(document::LogDocument& document, Prompts& prompts, ChartWindowOptions options = {},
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
  // Records at their UTC times (gaps between passes break the lines) or at their numbers, for
  // this run: the layout kept at closing has the key axis last chosen in the menu or a layout.
  void SetTimeAxis(bool on);

  // Draws every series from the archive (a file's path or a server's connection text) instead of
  // the log set, on the UTC axis: the whole archive from its reduced data, finer buckets and then
  // the records themselves as the view narrows. Reads run beside the window. An empty target
  // goes back to the log set.
  void ShowArchive(const QString& target);
  bool ShowsArchive() const;

  // Lays passes of the archive over one another on the seconds since each began: every quantity
  // the window shows (the given field when it shows none) gets a series per pass, and one added
  // later does too. Opening a layout or the archive ends the comparison, keeping the quantities.
  void ComparePasses(const QString& target, std::vector<archive::Pass> passes,
                     const QString& field);
  bool ComparesPasses() const;
  // For scripts and tests: returns once every series has what it asked the archive for (the
  // event loop runs meanwhile), or after a minute.
  void WaitUntilDrawn();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildPanels();
  void BuildMenus();
  void ShowPlotMenu(QPoint position);
  void ChooseLayoutToOpen();
  void ShowNewChannelDialog();
  void ChooseLayoutToSave();
  void Report(const QString& text);
  void AddQuantity(const Quantity& quantity, int plot, QColor colour = {});
  void AddLayoutChannels(const ChartLayout& layout);

  document::LogDocument& document_;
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
  PlotSources* sources_;
};

}  // namespace viewer
