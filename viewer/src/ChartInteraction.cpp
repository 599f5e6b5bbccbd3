/*
 * Wires mouse, keyboard and menu handling onto one QCustomPlot that a QcpChartSurface draws on. It
 * gives horizontal drag and wheel zoom (vertical with Ctrl), a double-click that resets the view,
 * clicks on a row or on the follow mark, a readout tool tip for each row, and a context menu that
 * exports the chart as PNG or its data as CSV. The surface answers every question about rows
 * (RowAt, RowLabel, Grid, RowsInView), and the ChartReadout turns a row into text or CSV. Press
 * and release are paired through pressedAt_, so only a short, nearly still left click counts. The
 * object is parented to the plot and filters its events.
 */
#include "viewer/ChartInteraction.h"

#include <qcustomplot.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QToolTip>
#include <numeric>

#include "document/TextConversion.h"
#include "viewer/PictureTitle.h"
#include "viewer/Prompts.h"
#include "viewer/QcpChartSurface.h"

namespace viewer {
namespace {

// Measured as the Manhattan distance between press and release. Beyond 4 pixels the release is
// taken as the end of a pan, and no click is handled.
constexpr int kClickSlack = 4;  // pixels a press may move and still be a click

}  // namespace

ChartInteraction::ChartInteraction(QcpChartSurface& surface, Prompts& prompts, ChartReadout readout,
                                   std::function<void(int row)> rowClicked)
    : QObject(surface.Plot()),
      surface_(surface),
      plot_(surface.Plot()),
      prompts_(prompts),
      readout_(std::move(readout)),
      rowClicked_(std::move(rowClicked)) {
  setObjectName(plot_->objectName() + "Interaction");
  // Drag and zoom start on the keys only, so panning or zooming never shifts the value range
  // unless the wheel handler below switches zoom to vertical.
  plot_->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
  plot_->axisRect()->setRangeDrag(Qt::Horizontal);
  plot_->axisRect()->setRangeZoom(Qt::Horizontal);
  // Tracking makes mouseMove arrive with no button held, which the readout tool tip in MouseMoved
  // depends on.
  plot_->setMouseTracking(true);
  plot_->setContextMenuPolicy(Qt::CustomContextMenu);
  plot_->setFocusPolicy(Qt::ClickFocus);  // End shows the newest records
  // The filter sees End and tool tip events before the plot does; see eventFilter.
  plot_->installEventFilter(this);
  // The orientation is set again on every wheel turn, so Ctrl affects only the turns made while it
  // is held.
  connect(plot_, &QCustomPlot::mouseWheel, this, [this](QWheelEvent* event) {
    // The wheel zooms the rows; with Ctrl the values.
    plot_->axisRect()->setRangeZoom(event->modifiers() & Qt::ControlModifier ? Qt::Vertical
                                                                             : Qt::Horizontal);
  });
  // Returns the view to the surface's default ranges, and the explicit replot shows the change at
  // once.
  connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent*) {
    surface_.ResetView();
    plot_->replot();
  });
  // Remembered so that the release can tell a click from a drag.
  connect(plot_, &QCustomPlot::mousePress, this,
          [this](QMouseEvent* event) { pressedAt_ = event->pos(); });
  connect(plot_, &QCustomPlot::mouseRelease, this, [this](QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if ((event->pos() - pressedAt_).manhattanLength() > kClickSlack) return;  // a drag
    // A click on the follow mark takes precedence over the row under it. Elsewhere row 0 means no
    // row, and nothing happens. rowClicked_ may be empty, so it is checked before the call.
    if (surface_.FollowMarkAt(event->pos())) {
      surface_.ShowNewest();  // the mark of a paused view brings the newest records back
    } else if (const int row = RowAt(event->pos()); row != 0 && rowClicked_) {
      rowClicked_(row);
    }
  });
  connect(plot_, &QCustomPlot::mouseMove, this, [this](QMouseEvent* event) { MouseMoved(event); });
  connect(plot_, &QWidget::customContextMenuRequested, this,
          [this](QPoint position) { ShowContextMenu(position); });
}

// Rows count from 1. A result of 0 means the position lies on no row, which every caller here
// treats as "nothing under the pointer".
int ChartInteraction::RowAt(QPoint position) const { return surface_.RowAt(position); }

// The record number, the surface's label for the row, the time and each series value, looked up by
// ChartReadout in the surface's current grid.
QString ChartInteraction::Readout(int row) const {
  return readout_.Text(row, surface_.RowLabel(row), surface_.Grid());
}

void ChartInteraction::MouseMoved(QMouseEvent* event) {
  if (event->buttons() != Qt::NoButton) return;  // panning
  if (const int row = RowAt(event->pos())) {
    // Placed 12 pixels below and right of the pointer so the tip does not cover the point being
    // read. It follows the mouse rather than waiting for the tool tip delay.
    QToolTip::showText(event->globalPosition().toPoint() + QPoint(12, 12), Readout(row), plot_);
  } else {
    QToolTip::hideText();
  }
}

bool ChartInteraction::eventFilter(QObject* watched, QEvent* event) {
  if (watched == plot_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_End) {
    // Returning true keeps the End key from reaching the plot.
    surface_.ShowNewest();
    return true;
  }
  // Over a row the readout is the tool tip, and where rows are drawn there is no other (in a gap
  // between passes, beyond the last record); the axes, the margins and an empty chart keep the
  // chart's own.
  if (watched == plot_ && event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    if (const int row = RowAt(help->pos())) {
      QToolTip::showText(help->globalPos() + QPoint(12, 12), Readout(row), plot_);
      return true;
    }
    if (surface_.Rows() > 0 && plot_->axisRect()->rect().contains(help->pos())) {
      QToolTip::hideText();
      return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

// Picks the rows, either all of 1..Rows() or whatever RowsInView returns. ChartReadout::Csv skips
// any row outside the grid, so a stray number never indexes a series.
QString ChartInteraction::DataAsCsv(CsvRows rows) const {
  std::vector<int> exported;
  if (rows == CsvRows::InView) {
    exported = surface_.RowsInView();  // in the order they stand, also on a time axis
  } else {
    exported.resize(surface_.Rows());
    // Fills the vector with 1, 2, ..., Rows(): 3 rows give {1, 2, 3}.
    std::iota(exported.begin(), exported.end(), 1);
  }
  return readout_.Csv(
      surface_.Grid(), [this](int row) { return surface_.RowLabel(row); }, exported);
}

// With a non-empty title the picture goes through SavePngWithTitle. Otherwise the plot saves
// itself at its widget size times scale, so scale 2 doubles both sides. Returns whether the write
// worked.
bool ChartInteraction::SavePicture(const QString& path, int scale) const {
  const QString title = pictureTitle_ ? pictureTitle_() : QString();
  if (!title.isEmpty()) return SavePngWithTitle(plot_, path, scale, title);
  return plot_->savePng(path, plot_->width(), plot_->height(), scale);
}

void ChartInteraction::CopyDataAsCsv(CsvRows rows) const {
  QApplication::clipboard()->setText(DataAsCsv(rows));
}

void ChartInteraction::SaveDataAsCsv() {
  // Receives the index of the chosen file type: 0 for every record, 1 for the records in view.
  int filter = 0;
  const QString path = WithDefaultSuffix(
      prompts_.ChooseSaveFile(plot_, "Save Data as CSV",
                              {"CSV, every record (*.csv)", "CSV, the records in view (*.csv)"},
                              &filter),
      "csv");
  // Nothing is written for an empty path.
  if (path.isEmpty()) return;
  QFile file(path);
  const QByteArray csv = DataAsCsv(filter == 1 ? CsvRows::InView : CsvRows::All).toUtf8();
  // A failure to open and a failure to write both end in the same message naming the path; the
  // caller is told nothing.
  if (!file.open(QIODevice::WriteOnly) || file.write(csv) < 0) {
    prompts_.ShowMessage(plot_, "The data could not be written to " + document::Escaped(path),
                         QApplication::applicationName(), MessageIcon::Information);
  }
}

void ChartInteraction::SaveChartAsPng() {
  int filter = 0;
  const QString path = WithDefaultSuffix(
      prompts_.ChooseSaveFile(
          plot_, "Save Chart as PNG",
          {"PNG picture at the chart's size (*.png)", "PNG picture at twice the size (*.png)"},
          &filter),
      "png");
  if (path.isEmpty()) return;
  // Choice 1 saves at twice the size, and the other choice at the chart's own size.
  if (!SavePicture(path, filter == 1 ? 2 : 1)) {
    prompts_.ShowMessage(plot_, "The picture could not be written to " + document::Escaped(path),
                         QApplication::applicationName(), MessageIcon::Information);
  }
}

// The menu is built anew for each request and runs modally. Any extra options_ actions follow the
// export entries after a separator.
void ChartInteraction::ShowContextMenu(QPoint position) {
  QMenu menu(plot_);
  menu.addAction("Save Chart as PNG...", this, [this] { SaveChartAsPng(); });
  menu.addSeparator();
  menu.addAction("Copy Data as CSV", this, [this] { CopyDataAsCsv(CsvRows::All); });
  menu.addAction("Copy Data in View as CSV", this, [this] { CopyDataAsCsv(CsvRows::InView); });
  menu.addAction("Save Data as CSV...", this, [this] { SaveDataAsCsv(); });
  if (!options_.isEmpty()) {
    menu.addSeparator();
    menu.addActions(options_);
  }
  // Turns the plot-relative position given by customContextMenuRequested into the screen
  // coordinates that exec needs.
  menu.exec(plot_->mapToGlobal(position));
}

}  // namespace viewer
