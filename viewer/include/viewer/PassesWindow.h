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
class QStandardItemModel;
class QTableView;

namespace archive {
class Archive;
}

namespace viewer {

// The archive's passes in a table: start, duration, frames, stations and the minimum and maximum
// of a chosen field over each pass, filtered by a range of dates and a station. A double-click
// asks to open a pass as the current set; two or more selected passes may be compared.
class PassesWindow : public QWidget {
  Q_OBJECT

 public:
  explicit PassesWindow(std::shared_ptr<archive::Archive> archive, QWidget* parent = nullptr);
  ~PassesWindow() override;

  // Reads the passes again (after an import); the filter stays.
  void Reload();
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
  // The archive could not be read: what the user is told.
  void failed(const QString& message);

 private:
  void Fill();
  void UpdateCompare();

  std::shared_ptr<archive::Archive> archive_;
  std::vector<archive::Pass> all_;
  std::vector<archive::Pass> shown_;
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
};

}  // namespace viewer
