/*
 * Carries a series name through drag and drop: the name goes into mime data under the field type
 * as UTF-8 and as plain text, and is read back from that type alone. SelectorDragSource watches
 * selector buttons and remembers a left press on one. Once the mouse moves far enough with the
 * button held, it drags the charted catalogue field whose index the button carries.
 * FieldDropTarget filters drag events on the widgets it watches and leaves accepting, hover
 * marking and the drop itself to the calls it was given.
 */
#include "viewer/chartwindow/FieldDrag.h"

#include <QDragMoveEvent>
#include <QDropEvent>

#include <QAbstractButton>
#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>

namespace viewer {
namespace {

constexpr char kIndexProperty[] = "fieldIndex";

}  // namespace

QMimeData* FieldMimeData(const telemetry::FieldEntry& field) {
  return SeriesMimeData(QString::fromStdString(telemetry::FieldCatalogue::QualifiedName(field)));
}

QMimeData* SeriesMimeData(const QString& name) {
  auto* data = new QMimeData;
  data->setData(kFieldMimeType, name.toUtf8());
  data->setText(name);
  return data;
}

QString SeriesNameOf(const QMimeData* data) {
  if (data == nullptr || !data->hasFormat(kFieldMimeType)) return {};
  return QString::fromUtf8(data->data(kFieldMimeType));
}

const telemetry::FieldEntry* ChartedFieldOf(const QMimeData* data) {
  if (data == nullptr || !data->hasFormat(kFieldMimeType)) return nullptr;
  const telemetry::FieldEntry* field =
      telemetry::FieldCatalogue::FindByName(data->data(kFieldMimeType).toStdString());
  // A name the catalogue knows but that is not charted gives null, just as an unknown name does.
  return field != nullptr && field->charted ? field : nullptr;
}

SelectorDragSource::SelectorDragSource(QObject* parent) : QObject(parent) {}

void SelectorDragSource::Watch(QAbstractButton* selector, int index) {
  selector->setProperty(kIndexProperty, index);
  selector->installEventFilter(this);
}

bool SelectorDragSource::eventFilter(QObject* watched, QEvent* event) {
  auto* selector = qobject_cast<QAbstractButton*>(watched);
  if (selector == nullptr) return false;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      if (const auto* press = static_cast<QMouseEvent*>(event); press->button() == Qt::LeftButton) {
        pressed_ = selector;
        pressedAt_ = press->position().toPoint();
      }
      // False lets the button handle the press as usual, so a click still works.
      return false;
    case QEvent::MouseButtonRelease:
      pressed_ = nullptr;
      return false;
    case QEvent::MouseMove:
      return MaybeDrag(selector, *static_cast<QMouseEvent*>(event));
    default:
      return false;
  }
}

bool SelectorDragSource::MaybeDrag(QAbstractButton* selector, const QMouseEvent& move) {
  if (pressed_ != selector || !(move.buttons() & Qt::LeftButton)) return false;
  // A move shorter than the platform's drag distance stays a click: for example, 3 pixels against
  // a drag distance of 10.
  if ((move.position().toPoint() - pressedAt_).manhattanLength() <
      QApplication::startDragDistance()) {
    return false;
  }
  // Cleared before exec, which runs its own event loop until the drop, so no later move starts a
  // second drag from this press.
  pressed_ = nullptr;
  const telemetry::FieldEntry* field =
      telemetry::FieldCatalogue::Find(selector->property(kIndexProperty).toInt());
  if (field == nullptr || !field->charted) return false;
  // The press is not a click any more: the release after the drag must not select.
  selector->setDown(false);
  auto* drag = new QDrag(selector);
  drag->setMimeData(FieldMimeData(*field));
  drag->setPixmap(selector->grab());
  // The pixmap stays under the cursor at the point where the button was pressed.
  drag->setHotSpot(pressedAt_);
  drag->exec(Qt::CopyAction);
  return true;
}

FieldDropTarget::FieldDropTarget(Calls calls, QObject* parent)
    : QObject(parent), calls_(std::move(calls)) {}

void FieldDropTarget::Watch(QObject* widget) { widget->installEventFilter(this); }

bool FieldDropTarget::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
      auto* drag = static_cast<QDragMoveEvent*>(event);
      if (!calls_.accepts(SeriesNameOf(drag->mimeData()))) return false;
      drag->acceptProposedAction();
      calls_.hover(watched, drag->position());
      return true;
    }
    case QEvent::DragLeave:
      // Clears the hover mark; returning false leaves the event to the widget.
      calls_.hover(nullptr, {});
      return false;
    case QEvent::Drop: {
      auto* drop = static_cast<QDropEvent*>(event);
      const QString name = SeriesNameOf(drop->mimeData());
      if (!calls_.accepts(name)) return false;
      calls_.hover(nullptr, {});
      calls_.dropped(name, watched, drop->position());
      drop->acceptProposedAction();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace viewer
