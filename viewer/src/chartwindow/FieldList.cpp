/*
 * Lists the charted catalogue fields, with the computed channels ahead of them, in a model whose
 * items drag as the name they carry. A proxy narrows the list by the filter box's text, compared
 * case-insensitively as a fixed string. Activating an item, or choosing from its context menu,
 * emits addRequested with that name and either -1 for a new plot or a plot's index. The plot count
 * callback is asked each time the menu opens.
 */
#include "FieldList.h"

#include <QFont>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "document/TextConversion.h"
#include "telemetry/LogTypes.h"
#include "viewer/chartwindow/FieldDrag.h"
#include "viewer/chartwindow/Quantity.h"

namespace viewer {
namespace {

constexpr int kNameRole = Qt::UserRole + 1;

// Items that drag as the field or channel they name.
class FieldModel : public QStandardItemModel {
 public:
  using QStandardItemModel::QStandardItemModel;
  QStringList mimeTypes() const override { return {kFieldMimeType}; }
  // Only the first of the dragged indexes gives the name, so a drag carries one series.
  QMimeData* mimeData(const QModelIndexList& indexes) const override {
    if (indexes.isEmpty()) return nullptr;
    return SeriesMimeData(indexes.front().data(kNameRole).toString());
  }
};

QStandardItem* QuantityItem(const Quantity& quantity, const QString& toolTip) {
  auto* item = new QStandardItem(quantity.Title());
  item->setData(quantity.name, kNameRole);
  item->setToolTip(toolTip);
  // No editable flag is set, so the titles cannot be changed in place.
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
  return item;
}

QStandardItem* FieldItem(const telemetry::FieldEntry& field) {
  return QuantityItem(QuantityOf(field), QString("%1 log, field %2")
                                             .arg(document::FromUtf8(telemetry::LogName(field.log)))
                                             .arg(field.index));
}

// Channels are set apart from fields by italics, and their tooltip gives the expression.
QStandardItem* ChannelItem(const channels::Channel& channel) {
  QStandardItem* item = QuantityItem(QuantityOf(channel),
                                     QString("Computed channel of the %1 log: %2")
                                         .arg(document::FromUtf8(telemetry::LogName(channel.log)),
                                              document::FromUtf8(channel.definition.expression)));
  QFont font = item->font();
  font.setItalic(true);
  item->setFont(font);
  return item;
}

}  // namespace

FieldList::FieldList(std::function<int()> plotCount, QWidget* parent)
    : QWidget(parent),
      plotCount_(std::move(plotCount)),
      filter_(new QLineEdit(this)),
      list_(new QListView(this)),
      shown_(new QSortFilterProxyModel(this)) {
  setObjectName("ChartFieldList");
  filter_->setObjectName("ChartFieldFilter");
  filter_->setPlaceholderText("Filter fields");
  filter_->setClearButtonEnabled(true);
  list_->setObjectName("ChartFields");

  model_ = new FieldModel(this);
  for (const telemetry::FieldEntry& field : telemetry::FieldCatalogue::Entries()) {
    if (field.charted) model_->appendRow(FieldItem(field));
  }
  shown_->setSourceModel(model_);
  shown_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  list_->setModel(shown_);
  list_->setDragEnabled(true);
  list_->setDragDropMode(QAbstractItemView::DragOnly);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->setUniformItemSizes(true);

  // Each edit of the box refilters the list; channel rows are filtered just like field rows.
  connect(filter_, &QLineEdit::textChanged, shown_, &QSortFilterProxyModel::setFilterFixedString);
  connect(list_, &QListView::activated, this, [this](const QModelIndex& index) {
    if (const QString name = NameAt(index); !name.isEmpty()) emit addRequested(name, -1);
  });
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](QPoint position) { ShowContextMenu(position); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(filter_);
  layout->addWidget(list_);
}

void FieldList::SetChannels(const channels::ChannelSet& set) {
  // The channel rows always come first, so removing that many rows from the top drops the old
  // channels and leaves the fields. The new channels are then inserted from row 0 in the set's
  // order.
  model_->removeRows(0, channelRows_);
  channelRows_ = static_cast<int>(set.Size());
  for (int k = 0; k < channelRows_; ++k) {
    model_->insertRow(k, ChannelItem(set.Channels()[static_cast<size_t>(k)]));
  }
}

QString FieldList::NameAt(const QModelIndex& index) const {
  // Empty for a position below the last item, which the callers take as nothing to add.
  return index.isValid() ? index.data(kNameRole).toString() : QString();
}

void FieldList::ShowContextMenu(QPoint position) {
  const QString name = NameAt(list_->indexAt(position));
  if (name.isEmpty()) return;
  QMenu menu(this);
  menu.addAction("Add in a New Plot", this, [this, name] { emit addRequested(name, -1); });
  // One entry per plot now shown, numbered from 1 but emitting the index from 0: with two plots,
  // Add to Plot 1 and Add to Plot 2 emit 0 and 1.
  for (int plot = 0; plot < plotCount_(); ++plot) {
    menu.addAction(QString("Add to Plot %1").arg(plot + 1), this,
                   [this, name, plot] { emit addRequested(name, plot); });
  }
  menu.exec(list_->viewport()->mapToGlobal(position));
}

}  // namespace viewer
