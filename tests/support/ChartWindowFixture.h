#pragma once

#include <qcustomplot.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QTimer>

#include "LogLines.h"
#include "TempFolder.h"
#include "WindowFixture.h"
#include "telemetry/FieldCatalogue.h"
#include "viewer/chartwindow/ChartWindow.h"
#include "viewer/chartwindow/FieldDrag.h"

// Pixels of an area whose colour lies within a small distance of the given one.
inline int Pixels(const QImage& image, QRect area, QColor colour, int tolerance = 24) {
  int count = 0;
  area &= image.rect();
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green()) +
              std::abs(c.blue() - colour.blue()) <=
          tolerance) {
        ++count;
      }
    }
  }
  return count;
}

// The first two series colours of the chart window, and its cursor lines.
inline const QColor kFirstColour(0x00, 0x72, 0xB2);
inline const QColor kSecondColour(0xD5, 0x5E, 0x00);
inline const QColor kThirdColour(0x00, 0x9E, 0x73);
inline const QColor kFollowLine(128, 128, 128);
inline const QColor kMeasureLine(40, 40, 40);

// The main window over a written log set, with its chart window open at 1000 x 700. Tests reach
// the chart window's parts by their object names and read what is drawn from grabs.
class ChartWindowFixture : public WindowFixture {
 protected:
  TempFolder folder;
  std::string log;
  viewer::ChartWindow* charts = nullptr;

  // Frame r, one second after the one before: PanelVoltX 1000 + r, PanelVoltY 3r + r % 5,
  // BattVolt0 7000 + (r * 7) % 13, PanelCurrentX 500 - r.
  static std::string Frames(int first, int last) {
    std::string text;
    for (int r = first; r <= last; ++r) {
      char time[32];
      std::snprintf(time, sizeof time, "2017-03-02 %02d:%02d:%02d", 12 + r / 3600, r / 60 % 60,
                    r % 60);
      text += MarkerLine({{2, time},
                          {5, std::to_string(1000 + r)},
                          {6, std::to_string(3 * r + r % 5)},
                          {8, std::to_string(7000 + (r * 7) % 13)},
                          {9, std::to_string(500 - r)}}) +
              "\r\n";
    }
    return text;
  }
  void Load(int frames) {
    log = folder.Write("pass_rt.log", std::string(kHeaderLine) + "\r\n" + Frames(1, frames));
    folder.Write("pass_wo.log", "2017-03-02 12:00:10,1,2\r\n2017-03-02 12:01:10,2,3\r\n");
    folder.Write("pass_hr.log", "2017-03-02 12:00:10,1\r\n");
    OpenLogs({log});
    charts = &window->ShowChartWindow();
    charts->resize(1000, 700);
    QApplication::processEvents();
  }
  void Open(const QString& fields) {
    charts->ApplyLayout(viewer::LayoutFromFieldList(fields));
    charts->resize(1000, 700);
    QApplication::processEvents();
    Stack()->replot();
  }
  double StoredValue(const char* field, int row) const {
    const auto* entry = telemetry::FieldCatalogue::FindByName(field);
    return std::stod(std::string(store->Realtime(row).Field(entry->element)));
  }

  QCustomPlot* Stack() const { return charts->findChild<QCustomPlot*>("ChartStack"); }
  QCPAxisRect* Rect(int plot) const { return Stack()->axisRects().at(plot); }
  // The series' lines of a plot, in the order they were added: the graphs the legend names
  // (points, bars and bands drawn with a line carry no name).
  QList<QCPGraph*> Lines(int plot) const {
    QList<QCPGraph*> lines;
    for (QCPGraph* graph : Rect(plot)->graphs()) {
      if (!graph->name().isEmpty()) lines << graph;
    }
    return lines;
  }
  int Series(int plot) const { return static_cast<int>(Lines(plot).size()); }
  QPoint PixelOf(int plot, double key) const {
    return QPoint(static_cast<int>(Rect(plot)->axis(QCPAxis::atBottom)->coordToPixel(key)),
                  Rect(plot)->center().y());
  }
  // The legend whose entries are the plot's series.
  QCPLegend* Legend(int plot) const {
    for (QCPLegend* legend : Stack()->findChildren<QCPLegend*>()) {
      auto* entry = legend->itemCount() > 0 ? qobject_cast<QCPPlottableLegendItem*>(legend->item(0))
                                            : nullptr;
      if (entry != nullptr && entry->plottable()->keyAxis()->axisRect() == Rect(plot)) {
        return legend;
      }
    }
    return nullptr;
  }
  QImage Grab() const {
    Stack()->replot();
    return Stack()->grab().toImage();
  }
  // The inside of a plot, or a column of it three pixels wide (lines fall on either side of a
  // fractional pixel).
  QRect Area(int plot) const { return Rect(plot)->rect(); }
  QRect Column(int plot, int x) const {
    return QRect(x - 1, Area(plot).top(), 3, Area(plot).height());
  }

  QAbstractItemModel* Table() const {
    return charts->findChild<QTableView*>("ChartStatisticsTable")->model();
  }
  QString Cell(int row, const QString& header) const {
    for (int c = 0; c < Table()->columnCount(); ++c) {
      if (Table()->headerData(c, Qt::Horizontal).toString() == header) {
        return Table()->index(row, c).data().toString();
      }
    }
    ADD_FAILURE() << "no column " << header.toStdString();
    return {};
  }
  double Figure(int row, const QString& header) const { return Cell(row, header).toDouble(); }

  // A drag carrying a field, entered, moved and dropped at a point of a widget.
  static bool Drop(QMimeData& data, QWidget* target, QPoint at) {
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) return false;
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
  }
  static bool DropField(const char* name, QWidget* target, QPoint at) {
    std::unique_ptr<QMimeData> data(
        viewer::FieldMimeData(*telemetry::FieldCatalogue::FindByName(name)));
    return Drop(*data, target, at);
  }

  // Opens the plot's context menu at a point and chooses an entry by its text; the entries seen.
  QStringList ChooseFromContextMenu(QPoint at, const QString& entry) {
    QStringList seen;
    QTimer::singleShot(0, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* action : menu->actions()) {
        seen << action->text();
        if (action->text() == entry) action->trigger();
      }
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, Stack()->mapToGlobal(at));
    QApplication::sendEvent(Stack(), &event);
    return seen;
  }
};
