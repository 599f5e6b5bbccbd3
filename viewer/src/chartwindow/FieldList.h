#pragma once

#include <QWidget>
#include <functional>

#include "channels/ChannelSet.h"

class QLineEdit;
class QListView;
class QSortFilterProxyModel;
class QStandardItemModel;

namespace viewer {

// Every field the chart window can draw and the computed channels, narrowed by a filter box. A
// field is dragged onto a plot, double-clicked for a new plot, or added from its context menu.
class FieldList : public QWidget {
  Q_OBJECT

 public:
  // plotCount tells the context menu how many plots it can offer.
  FieldList(std::function<int()> plotCount, QWidget* parent);
  // The channels, listed above the fields, in place of those listed before.
  void SetChannels(const channels::ChannelSet& set);

 signals:
  // A field's qualified name or a channel's name; plot -1: in a new plot below the others.
  void addRequested(const QString& name, int plot);

 private:
  QString NameAt(const QModelIndex& index) const;
  void ShowContextMenu(QPoint position);

  std::function<int()> plotCount_;
  QLineEdit* filter_;
  QListView* list_;
  QSortFilterProxyModel* shown_;
  QStandardItemModel* model_;
  int channelRows_ = 0;  // the first rows of the model
};

}  // namespace viewer
