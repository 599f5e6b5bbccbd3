#include "FieldList.h"

#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "telemetry/LogTypes.h"
#include "viewer/TextConversion.h"
#include "viewer/chartwindow/FieldDrag.h"

namespace viewer {
namespace {

constexpr int kIndexRole = Qt::UserRole + 1;

// Items that drag as the field they name.
class FieldModel : public QStandardItemModel {
 public:
  using QStandardItemModel::QStandardItemModel;
  QStringList mimeTypes() const override { return {kFieldMimeType}; }
  QMimeData* mimeData(const QModelIndexList& indexes) const override {
    if (indexes.isEmpty()) return nullptr;
    const auto* field = telemetry::FieldCatalogue::Find(indexes.front().data(kIndexRole).toInt());
    return field ? FieldMimeData(*field) : nullptr;
  }
};

QStandardItem* FieldItem(const telemetry::FieldEntry& field) {
  const QString name = FromUtf8(telemetry::FieldCatalogue::QualifiedName(field));
  const QString unit = FromUtf8(field.unit);
  auto* item = new QStandardItem(unit.isEmpty() ? name : QString("%1 (%2)").arg(name, unit));
  item->setData(field.index, kIndexRole);
  item->setToolTip(
      QString("%1 log, field %2").arg(FromUtf8(telemetry::LogName(field.log))).arg(field.index));
  item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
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

  auto* model = new FieldModel(this);
  for (const telemetry::FieldEntry& field : telemetry::FieldCatalogue::Entries()) {
    if (field.charted) model->appendRow(FieldItem(field));
  }
  shown_->setSourceModel(model);
  shown_->setFilterCaseSensitivity(Qt::CaseInsensitive);
  list_->setModel(shown_);
  list_->setDragEnabled(true);
  list_->setDragDropMode(QAbstractItemView::DragOnly);
  list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list_->setContextMenuPolicy(Qt::CustomContextMenu);
  list_->setUniformItemSizes(true);

  connect(filter_, &QLineEdit::textChanged, shown_, &QSortFilterProxyModel::setFilterFixedString);
  connect(list_, &QListView::activated, this, [this](const QModelIndex& index) {
    if (const auto* field = FieldAt(index)) emit addRequested(field, -1);
  });
  connect(list_, &QWidget::customContextMenuRequested, this,
          [this](QPoint position) { ShowContextMenu(position); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(filter_);
  layout->addWidget(list_);
}

const telemetry::FieldEntry* FieldList::FieldAt(const QModelIndex& index) const {
  return index.isValid() ? telemetry::FieldCatalogue::Find(index.data(kIndexRole).toInt())
                         : nullptr;
}

void FieldList::ShowContextMenu(QPoint position) {
  const telemetry::FieldEntry* field = FieldAt(list_->indexAt(position));
  if (field == nullptr) return;
  QMenu menu(this);
  menu.addAction("Add in a New Plot", this, [this, field] { emit addRequested(field, -1); });
  for (int plot = 0; plot < plotCount_(); ++plot) {
    menu.addAction(QString("Add to Plot %1").arg(plot + 1), this,
                   [this, field, plot] { emit addRequested(field, plot); });
  }
  menu.exec(list_->viewport()->mapToGlobal(position));
}

}  // namespace viewer
