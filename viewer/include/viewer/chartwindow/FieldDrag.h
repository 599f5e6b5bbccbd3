#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>

#include "telemetry/FieldCatalogue.h"

class QAbstractButton;
class QMimeData;
class QMouseEvent;

namespace viewer {

// A field travels in a drag as its qualified name under this type.
inline constexpr char kFieldMimeType[] = "application/x-quolar-field";

QMimeData* FieldMimeData(const telemetry::FieldEntry& field);
// A field or a computed channel by name, as the chart window's field list drags it.
QMimeData* SeriesMimeData(const QString& name);
// The name a drag carries; empty when it carries none.
QString SeriesNameOf(const QMimeData* data);
// The field a drag carries when it is one the chart window can draw; nullptr otherwise.
const telemetry::FieldEntry* ChartedFieldOf(const QMimeData* data);

// Lets the main window's field selectors be dragged into the chart window. A press and release
// still select as before; only a press that moves farther than the drag distance starts a drag,
// and that drag selects nothing.
class SelectorDragSource : public QObject {
  Q_OBJECT

 public:
  explicit SelectorDragSource(QObject* parent);
  void Watch(QAbstractButton* selector, int index);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Starts the drag once a press on the selector has moved far enough; whether it did.
  bool MaybeDrag(QAbstractButton* selector, const QMouseEvent& move);

  QPointer<QAbstractButton> pressed_;
  QPoint pressedAt_;
};

// Takes fields dropped on widgets: a drag is accepted where it carries a name the window can
// draw (accepts), and a drop hands on the name, the widget and the position. While a drag is over
// a widget, hover(widget, position) follows it, and hover(nullptr, ...) says it left.
class FieldDropTarget : public QObject {
  Q_OBJECT

 public:
  struct Calls {
    std::function<bool(const QString& name)> accepts;
    std::function<void(const QString& name, QObject* on, QPointF position)> dropped;
    std::function<void(QObject* on, QPointF position)> hover;
  };
  FieldDropTarget(Calls calls, QObject* parent);
  // Takes drops on this widget too (it must accept drops).
  void Watch(QObject* widget);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  Calls calls_;
};

}  // namespace viewer
