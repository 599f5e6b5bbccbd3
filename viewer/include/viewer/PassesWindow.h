#pragma once

#include <QDate>
#include <QWidget>
#include <memory>
#include <optional>
#include <vector>

#include "archive/Passes.h"

class QComboBox;
class QDateEdit;
class QCheckBox;
class QLabel;
class QPushButton;
class QStackedWidget;
class QStandardItemModel;
class QTableView;
class QTimer;

namespace document {
class ArchiveReader;
}

namespace viewer {

// The archive's passes in a table: start, duration, frames, stations and the minimum and maximum
// of a chosen field over each pass, filtered by a range of dates and a station. A double-click
// asks to open a pass as the current set; two or more selected passes may be compared. The
// archive is read beside the window; while it cannot be read the window says so instead of
// showing a list, and shows the list again once it can.
class PassesWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PassesWindow(document::ArchiveReader& reader, QWidget* parent = nullptr);
  ~PassesWindow() override;

  // Reads the passes again (after an import); the filter stays.
  void Reload();
  // Whether the passes have been read.
  bool Read() const { return read_; }
  // For scripts and tests: returns once the list (and the field's figures) or the reason it
  // cannot be read is shown, or after a minute; the event loop runs meanwhile.
  void WaitUntilListed();
  // Shows only passes that start on or after from and on or before to (dates in UTC) and that
  // the station heard (empty: any).
  void SetFilter(std::optional<QDate> from, std::optional<QDate> to, const QString& station);
  // The field whose minimum and maximum the table shows, by its qualified name.
  void SetField(const QString& name);
  // The passes shown, in the table's order.
  const std::vector<archive::Pass>& Shown() const { return shown_; }
  // The passes of the selected rows.
  std::vector<archive::Pass> Selected() const;

 signals:
  void openRequested(const archive::Pass& pass);
  // The selected passes, to be laid over one another in the chart window; field is the one the
  // table shows.
  void compareRequested(const std::vector<archive::Pass>& passes, const QString& field);
  // The passes were read and the list shows them.
  void listed();

 private:
  void Fill();
  void AskFigures();
  void ShowFigures();
  void UpdateCompare();
  void ShowFailure(const QString& message);

  document::ArchiveReader& reader_;
  bool read_ = false;
  std::vector<archive::Pass> all_;
  std::vector<archive::Pass> shown_;
  // The chosen field's lowest and highest record of each pass in all_, once read.
  QString figuresOf_;
  std::vector<std::optional<std::pair<double, double>>> figures_;
  QCheckBox* fromOn_;
  QDateEdit* from_;
  QCheckBox* toOn_;
  QDateEdit* to_;
  QComboBox* station_;
  QComboBox* field_;
  QStandardItemModel* model_;
  QTableView* table_;
  QLabel* count_;
  QPushButton* compare_;
  QStackedWidget* pages_;
  QLabel* failure_;
  QTimer* retry_;
};

}  // namespace viewer
