/*
 * Lists the archive's passes in a table, filtered by start date and station, with each pass's
 * minimum and maximum of one chosen field. Archive work goes through the reader's Ask, which takes
 * the work on the archive plus a result callback and a failure callback. Reload fetches the
 * passes; AskFigures fetches the figures, kept in figures_ in all_'s order for the field named in
 * figuresOf_. Fill rebuilds shown_ and the table from all_, keeping the selection. A failure swaps
 * in a second page with Try Again and a retry timer.
 */
#include "viewer/PassesWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <set>

#include "archive/Archive.h"
#include "document/ArchiveReader.h"
#include "document/TextConversion.h"
#include "telemetry/FieldCatalogue.h"
#include "telemetry/UtcTime.h"
#include "viewer/chartwindow/ChartKeys.h"

namespace viewer {
namespace {

constexpr char kAnyStation[] = "All stations";
constexpr char kDefaultField[] = "BattVolt0";
constexpr int kRetry = 2000;  // ms between tries while the archive cannot be read

// Floors rather than truncating, so negative times fall on the right day: -0.5 s gives 1969-12-31,
// where a cast to integer would give 1970-01-01.
QDate DateOf(double seconds) {
  return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(std::floor(seconds)), Qt::UTC).date();
}

QStandardItem* Cell(const QString& text, Qt::Alignment alignment = Qt::AlignLeft) {
  auto* item = new QStandardItem(text);
  item->setEditable(false);
  item->setTextAlignment(alignment | Qt::AlignVCenter);
  return item;
}

// Up to ten significant digits with trailing zeros dropped: 12.5 gives "12.5", and 1/3 gives
// "0.3333333333".
QString Figure(double value) { return QString::number(value, 'g', 10); }

}  // namespace

PassesWindow::PassesWindow(document::ArchiveReader& reader, QWidget* parent)
    : QWidget(parent, Qt::Window),
      reader_(reader),
      fromOn_(new QCheckBox("From")),
      from_(new QDateEdit),
      toOn_(new QCheckBox("to")),
      to_(new QDateEdit),
      station_(new QComboBox),
      field_(new QComboBox),
      model_(new QStandardItemModel(this)),
      table_(new QTableView),
      count_(new QLabel),
      compare_(new QPushButton("Compare in Chart Window")),
      pages_(new QStackedWidget),
      failure_(new QLabel),
      retry_(new QTimer(this)) {
  setObjectName("PassesWindow");
  setWindowTitle("Quolar-1 Archive Passes");
  // Both date edits work in UTC, as DateOf does, and stay disabled until their check box is
  // ticked.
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
    // Only charted fields with an element are offered, by their qualified names.
    if (entry.charted && entry.element >= 0) {
      field_->addItem(document::FromUtf8(telemetry::FieldCatalogue::QualifiedName(entry)));
    }
  }
  // Selects the default only if it is among the listed names; otherwise the first item stays
  // current.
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
  // The list with its filter, or what keeps the archive from being read.
  auto* list = new QWidget;
  auto* layout = new QVBoxLayout(list);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(filter);
  layout->addWidget(table_, 1);
  auto* footer = new QHBoxLayout;
  footer->addWidget(count_, 1);
  footer->addWidget(compare_);
  layout->addLayout(footer);
  failure_->setObjectName("PassesFailure");
  failure_->setAlignment(Qt::AlignCenter);
  failure_->setWordWrap(true);
  auto* failed = new QWidget;
  auto* failedLayout = new QVBoxLayout(failed);
  failedLayout->addStretch();
  failedLayout->addWidget(failure_);
  auto* retry = new QPushButton("Try Again");
  retry->setObjectName("PassesRetry");
  failedLayout->addWidget(retry, 0, Qt::AlignCenter);
  failedLayout->addStretch();
  connect(retry, &QPushButton::clicked, this, [this] { Reload(); });
  // Page 0 is the list and page 1 the failure; the indexes are tested and set by number below.
  pages_->addWidget(list);
  pages_->addWidget(failed);
  (new QVBoxLayout(this))->addWidget(pages_);
  // While the archive cannot be read it is asked again every few seconds; any read that
  // succeeds after a failure brings the list back.
  retry_->setSingleShot(true);
  retry_->setInterval(kRetry);
  connect(retry_, &QTimer::timeout, this, [this] { Reload(); });
  connect(&reader_, &document::ArchiveReader::readable, this, [this] {
    // Only a window showing the failure page reloads; a listed window ignores this signal.
    if (pages_->currentIndex() == 1) Reload();
  });
  // A station imported: the list follows, live.
  connect(&reader_, &document::ArchiveReader::changed, this, [this] { Reload(); });

  table_->setModel(model_);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  table_->verticalHeader()->hide();
  table_->horizontalHeader()->setStretchLastSection(false);
  table_->setAlternatingRowColors(true);

  // Filter changes refill from the passes already read, without asking the archive.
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
  // A new field needs new figures from the archive, not just a refill.
  connect(field_, &QComboBox::currentTextChanged, this, [this] { AskFigures(); });
  connect(table_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
    // Rows index shown_, the filtered list, not all_.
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
  // The first read starts at once; the list page shows meanwhile, empty until the result comes.
  Reload();
}

PassesWindow::~PassesWindow() = default;

void PassesWindow::Reload() {
  reader_.Ask<std::vector<archive::Pass>>(
      this, [](archive::Archive& archive) { return archive.Passes(); },
      [this](std::vector<archive::Pass> passes) {
        // New passes invalidate the old figures, which are matched to all_ by position; AskFigures
        // below asks for them again.
        all_ = std::move(passes);
        figures_.clear();
        figuresOf_.clear();
        std::set<std::string> stations;
        for (const archive::Pass& pass : all_) {
          stations.insert(pass.stations.begin(), pass.stations.end());
        }
        const QString chosen = station_->currentText();
        // Signals are blocked so that clearing and refilling the box does not run a refill per
        // item; Fill is called once below.
        const QSignalBlocker quiet(station_);
        station_->clear();
        station_->addItem(kAnyStation);
        for (const std::string& station : stations) station_->addItem(document::FromUtf8(station));
        // A station no longer listed leaves All stations current, since it was the first item
        // added.
        station_->setCurrentText(chosen.isEmpty() ? QString(kAnyStation) : chosen);
        // Dates are preset to the first and last passes' start days only while neither bound is
        // on, so a range the user set stands; all_ is taken as ordered by start, as the
        // lower_bound in Fill also needs.
        if (!all_.empty() && !fromOn_->isChecked() && !toOn_->isChecked()) {
          const QSignalBlocker quietFrom(from_), quietTo(to_);
          from_->setDate(DateOf(all_.front().start));
          to_->setDate(DateOf(all_.back().start));
        }
        pages_->setCurrentIndex(0);
        // read_ tells WaitUntilListed that a list has come at least once.
        read_ = true;
        Fill();
        AskFigures();
        emit listed();
      },
      [this](const QString& message) { ShowFailure(message); });
}

void PassesWindow::WaitUntilListed() {
  QElapsedTimer waited;
  waited.start();
  const auto done = [this] {
    // Done when the archive failed, or when passes are listed and the figures are for the field
    // now chosen; otherwise it gives up after 60 seconds.
    return pages_->currentIndex() == 1 || (read_ && figuresOf_ == field_->currentText());
  };
  while (!done() && waited.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
  }
}

void PassesWindow::ShowFailure(const QString& message) {
  failure_->setText(QString("The archive's passes cannot be read:\n%1\n\nThe list comes back by "
                            "itself once the archive can be read again.")
                        .arg(message));
  pages_->setCurrentIndex(1);
  if (isVisible()) retry_->start();
}

void PassesWindow::AskFigures() {
  const QString field = field_->currentText();
  // The work gets its own copies of the field name and passes, not members that a later Reload may
  // replace.
  const std::vector<archive::Pass> passes = all_;
  reader_.Ask<std::vector<std::optional<std::pair<double, double>>>>(
      this,
      [field = field.toStdString(), passes](archive::Archive& archive) {
        std::vector<std::optional<std::pair<double, double>>> figures;
        for (const archive::Pass& pass : passes) {
          // The finest buckets of a pass hold only its own records: passes lie further apart.
          double minimum = INFINITY, maximum = -INFINITY;
          for (const archive::Bucket& bucket :
               archive.Buckets(field, pass.start, pass.end + 1, INT_MAX)) {
            minimum = std::min(minimum, bucket.minimum);
            maximum = std::max(maximum, bucket.maximum);
          }
          figures.push_back(minimum <= maximum ? std::optional(std::pair(minimum, maximum))
                                               : std::nullopt);
        }
        return figures;
      },
      [this, field,
       count = passes.size()](std::vector<std::optional<std::pair<double, double>>> figures) {
        if (count != all_.size() || field != field_->currentText()) return;  // asked again since
        figures_ = std::move(figures);
        figuresOf_ = field;
        Fill();
      },
      [this](const QString& message) { ShowFailure(message); });
  Fill();  // the new field's columns, empty until its figures come
}

void PassesWindow::SetFilter(std::optional<QDate> from, std::optional<QDate> to,
                             const QString& station) {
  // All five widgets stay quiet while being set, so the filter is applied once, by the Fill at the
  // end.
  const QSignalBlocker a(fromOn_), b(toOn_), c(from_), d(to_), e(station_);
  fromOn_->setChecked(from.has_value());
  toOn_->setChecked(to.has_value());
  if (from) from_->setDate(*from);
  if (to) to_->setDate(*to);
  from_->setEnabled(from.has_value());
  to_->setEnabled(to.has_value());
  // An empty station means every station.
  station_->setCurrentText(station.isEmpty() ? QString(kAnyStation) : station);
  Fill();
}

void PassesWindow::SetField(const QString& name) { field_->setCurrentText(name); }

std::vector<archive::Pass> PassesWindow::Selected() const {
  std::vector<archive::Pass> passes;
  QModelIndexList rows = table_->selectionModel()->selectedRows();
  // selectedRows comes in the order the rows were selected; sorting gives the table's order, which
  // the compare request keeps.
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
    // Both bounds are inclusive and compare the UTC day a pass started: with from and to on the
    // same day, only that day's passes show.
    if ((from && day < *from) || (to && day > *to)) continue;
    if (!station.isEmpty() && std::find(pass.stations.begin(), pass.stations.end(),
                                        station.toStdString()) == pass.stations.end()) {
      continue;
    }
    shown_.push_back(pass);
  }
  // The passes selected stay selected when the list is filled again (a pass that grew keeps its
  // start).
  std::set<double> selected;
  // Read before model_->clear() drops the selection.
  for (const archive::Pass& pass : Selected()) selected.insert(pass.start);
  const QString field = field_->currentText();
  model_->clear();
  model_->setHorizontalHeaderLabels(
      {"Start (UTC)", "Duration", "Frames", "Stations", field + " min", field + " max"});
  // Figures for another field are left out, so the min and max columns stay blank until this
  // field's figures arrive.
  const bool figures = figuresOf_ == field;
  for (const archive::Pass& pass : shown_) {
    std::optional<std::pair<double, double>> range;
    if (figures) {
      // figures_ follows all_'s order, so a shown pass finds its figures at its start's position
      // in all_; the size check covers figures from a shorter list.
      const auto at =
          std::lower_bound(all_.begin(), all_.end(), pass.start,
                           [](const archive::Pass& p, double t) { return p.start < t; });
      const auto i = static_cast<size_t>(at - all_.begin());
      if (i < figures_.size()) range = figures_[i];
    }
    QStringList stations;
    for (const std::string& s : pass.stations) stations << document::FromUtf8(s);
    model_->appendRow({Cell(document::FromUtf8(telemetry::IsoUtcTime(pass.start))),
                       Cell(DurationText(pass.end - pass.start), Qt::AlignRight),
                       Cell(QString::number(pass.frames), Qt::AlignRight),
                       Cell(stations.join(", ")),
                       Cell(range ? Figure(range->first) : QString(), Qt::AlignRight),
                       Cell(range ? Figure(range->second) : QString(), Qt::AlignRight)});
  }
  table_->resizeColumnsToContents();
  // After the other columns are fitted, the stations column takes the remaining width.
  table_->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);  // the stations
  for (size_t row = 0; row < shown_.size(); ++row) {
    if (selected.contains(shown_[row].start)) {
      table_->selectionModel()->select(model_->index(static_cast<int>(row), 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }
  // Counts the passes shown against all passes read, for example "12 of 40 passes".
  count_->setText(QString("%1 of %2 passes").arg(shown_.size()).arg(all_.size()));
  // Compare is updated after the reselection, as only then does Selected() see the kept rows.
  UpdateCompare();
}

}  // namespace viewer
