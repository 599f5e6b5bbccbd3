#pragma once

#include <QWidget>
#include <functional>

#include "telemetry/FieldCatalogue.h"

class QLineEdit;
class QListView;
class QSortFilterProxyModel;

namespace viewer {

// Every field the chart window can draw, narrowed by a filter box. A field is dragged onto a
// plot, double-clicked for a new plot, or added from its context menu.
class FieldList : public QWidget {
  Q_OBJECT

 public:
  // plotCount tells the context menu how many plots it can offer.
  FieldList(std::function<int()> plotCount, QWidget* parent);

 signals:
  // plot -1: in a new plot below the others.
  void addRequested(const telemetry::FieldEntry* field, int plot);

 private:
  const telemetry::FieldEntry* FieldAt(const QModelIndex& index) const;
  void ShowContextMenu(QPoint position);

  std::function<int()> plotCount_;
  QLineEdit* filter_;
  QListView* list_;
  QSortFilterProxyModel* shown_;
};

}  // namespace viewer
