#include "viewer/PassesWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "archive/Archive.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/UtcTime.h"
#include "viewer/TextConversion.h"
#include "viewer/chartwindow/ChartKeys.h"

namespace viewer {
namespace {

constexpr char kAnyStation[] = "All stations";
constexpr char kDefaultField[] = "BattVolt0";

QDate DateOf(double seconds) {
  return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(seconds)), Qt::UTC).date();
}

QStandardItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  return item;
}

QString Figure(double value) { return QString::number(value, 'g', 10); }

}  // namespace

PassesWindow::PassesWindow(std::shared_ptr<archive::Archive> archive, QWidget* parent)
    : QWidget(parent, Qt::Window),
      archive_(std::move(archive)),
      fromOn_(new QCheckBox("From")),
      from_(new QDateEdit),
      toOn_(new QCheckBox("to")),
      to_(new QDateEdit),
      station_(new QComboBox),
      field_(new QComboBox),
      model_(new QStandardItemModel(this)),
      table_(new QTableView),
      count_(new QLabel),
      compare_(new QPushButton("Compare in Chart Window")) {
  setObjectName("PassesWindow");
  setWindowTitle("Quolar-1 Archive Passes");
  for (QDateEdit* date : {from_, to_}) {
    date->setDisplayFormat("yyyy-MM-dd");
    date->setCalendarPopup(true);
    date->setTimeSpec(Qt::UTC);
    date->setEnabled(false);
  }
  fromOn_->setObjectName("PassesFromOn");
  from_->setObjectName("PassesFrom");
  toOn_->setObjectName("PassesToOn");
  to_->setObjectName("PassesTo");
  station_->setObjectName("PassesStation");
  field_->setObjectName("PassesField");
  table_->setObjectName("PassesTable");
  count_->setObjectName("PassesCount");
  compare_->setObjectName("PassesCompare");
  compare_->setToolTip("Lay the selected passes over one another on the seconds since each began");
  for (const telemetry::FieldEntry& entry : telemetry::FieldCatalogue::Entries()) {
    if (entry.charted && entry.element >= 0) {
      field_->addItem(FromUtf8(telemetry::FieldCatalogue::QualifiedName(entry)));
    }
  }
  field_->setCurrentText(kDefaultField);

  auto* filter = new QHBoxLayout;
  filter->addWidget(fromOn_);
  filter->addWidget(from_);
  filter->addWidget(toOn_);
  filter->addWidget(to_);
  filter->addSpacing(12);
  filter->addWidget(new QLabel("Station"));
  filter->addWidget(station_, 1);
  filter->addSpacing(12);
  filter->addWidget(new QLabel("Field"));
  filter->addWidget(field_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(filter);
  layout->addWidget(table_, 1);
  auto* footer = new QHBoxLayout;
  footer->addWidget(count_, 1);
  footer->addWidget(compare_);
  layout->addLayout(footer);

  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->setAlternatingRowColors(true);

  const auto refilter = [this] {
    from_->setEnabled(fromOn_->isChecked());
    to_->setEnabled(toOn_->isChecked());
    Fill();
  };
  connect(fromOn_, &QCheckBox::toggled, this, refilter);
  connect(toOn_, &QCheckBox::toggled, this, refilter);
  connect(from_, &QDateEdit::dateChanged, this, refilter);
  connect(to_, &QDateEdit::dateChanged, this, refilter);
  connect(station_, &QComboBox::currentTextChanged, this, refilter);
  connect(field_, &QComboBox::currentTextChanged, this, refilter);
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    if (index.row() >= 0 && index.row() < static_cast<int>(shown_.size())) {
      emit openRequested(shown_[static_cast<size_t>(index.row())]);
    }
  });
  connect(table_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { UpdateCompare(); });
  connect(compare_, &QPushButton::clicked, this, [this] {
    const std::vector<archive::Pass> passes = Selected();
    if (passes.size() >= 2) emit compareRequested(passes, field_->currentText());
  });
  resize(860, 480);
  Reload();
}

PassesWindow::~PassesWindow() = default;

void PassesWindow::Reload() {
  try {
    all_ = archive_->Passes();
  } catch (const std::exception& error) {
    emit failed(QString("The archive's passes could not be read: %1").arg(error.what()));
  }
  std::set<std::string> stations;
  for (const archive::Pass& pass : all_)
    stations.insert(pass.stations.begin(), pass.stations.end());
  const QString chosen = station_->currentText();
  const QSignalBlocker quiet(station_);
  station_->clear();
  station_->addItem(kAnyStation);
  for (const std::string& station : stations) station_->addItem(FromUtf8(station));
  station_->setCurrentText(chosen.isEmpty() ? QString(kAnyStation) : chosen);
  if (!all_.empty() && !fromOn_->isChecked() && !toOn_->isChecked()) {
    const QSignalBlocker quietFrom(from_), quietTo(to_);
    from_->setDate(DateOf(all_.front().start));
    to_->setDate(DateOf(all_.back().start));
  }
  Fill();
}

void PassesWindow::SetFilter(std::optional<QDate> from, std::optional<QDate> to,
                             const QString& station) {
  const QSignalBlocker a(fromOn_), b(toOn_), c(from_), d(to_), e(station_);
  fromOn_->setChecked(from.has_value());
  toOn_->setChecked(to.has_value());
  if (from) from_->setDate(*from);
  if (to) to_->setDate(*to);
  from_->setEnabled(from.has_value());
  to_->setEnabled(to.has_value());
  station_->setCurrentText(station.isEmpty() ? QString(kAnyStation) : station);
  Fill();
}

void PassesWindow::SetField(const QString& name) { field_->setCurrentText(name); }

std::vector<archive::Pass> PassesWindow::Selected() const {
  std::vector<archive::Pass> passes;
  QModelIndexList rows = table_->selectionModel()->selectedRows();
  std::sort(rows.begin(), rows.end());
  for (const QModelIndex& row : rows) {
    if (row.row() < static_cast<int>(shown_.size())) {
      passes.push_back(shown_[static_cast<size_t>(row.row())]);
    }
  }
  return passes;
}

void PassesWindow::UpdateCompare() { compare_->setEnabled(Selected().size() >= 2); }

void PassesWindow::Fill() {
  const std::optional<QDate> from =
      fromOn_->isChecked() ? std::optional(from_->date()) : std::nullopt;
  const std::optional<QDate> to = toOn_->isChecked() ? std::optional(to_->date()) : std::nullopt;
  const QString station =
      station_->currentText() == kAnyStation ? QString() : station_->currentText();
  shown_.clear();
  for (const archive::Pass& pass : all_) {
    const QDate day = DateOf(pass.start);
    if ((from && day < *from) || (to && day > *to)) continue;
    if (!station.isEmpty() && std::find(pass.stations.begin(), pass.stations.end(),
                                        station.toStdString()) == pass.stations.end()) {
      continue;
    }
    shown_.push_back(pass);
  }
  const QString field = field_->currentText();
  model_->clear();
  model_->setHorizontalHeaderLabels(
      {"Start (UTC)", "Duration", "Frames", "Stations", field + " min", field + " max"});
  QString fault;
  for (const archive::Pass& pass : shown_) {
    // The finest buckets of a pass hold only its own records: passes lie further apart.
    double minimum = INFINITY, maximum = -INFINITY;
    if (fault.isEmpty()) {
      try {
        for (const archive::Bucket& bucket :
             archive_->Buckets(field.toStdString(), pass.start, pass.end + 1, INT_MAX)) {
          minimum = std::min(minimum, bucket.minimum);
          maximum = std::max(maximum, bucket.maximum);
        }
      } catch (const std::exception& error) {
        fault = QString("The archive could not be read: %1").arg(error.what());
      }
    }
    QStringList stations;
    for (const std::string& s : pass.stations) stations << FromUtf8(s);
    const bool any = minimum <= maximum;
    model_->appendRow({Cell(FromUtf8(telemetry::IsoUtcTime(pass.start))),
                       Cell(DurationText(pass.end - pass.start), Qt::AlignRight),
                       Cell(QString::number(pass.frames), Qt::AlignRight),
                       Cell(stations.join(", ")),
                       Cell(any ? Figure(minimum) : QString(), Qt::AlignRight),
                       Cell(any ? Figure(maximum) : QString(), Qt::AlignRight)});
  }
  table_->resizeColumnsToContents();
  table_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);  // the stations
  count_->setText(QString("%1 of %2 passes").arg(shown_.size()).arg(all_.size()));
  UpdateCompare();
  if (!fault.isEmpty()) emit failed(fault);
}

}  // namespace viewer
