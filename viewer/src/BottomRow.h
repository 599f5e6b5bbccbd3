#pragma once

#include <QObject>

class QLineEdit;
class QPushButton;
class QScrollBar;
class QWidget;

namespace viewer {

// The bottom row: the snapshot button, the status line and the record navigator with its text.
// The only place that writes the status line.
class BottomRow : public QObject {
  Q_OBJECT

 public:
  explicit BottomRow(QWidget* client);

  // A text too wide for the line is shortened in its middle, so that its start (the first thing
  // it says) and its end stay readable; the whole text is then in the line's tool tip.
  void ShowStatus(const QString& text);
  // The status line's tool tip: what the last load passed over.
  void ShowStatusDetails(const QString& text);
  void ShowNavigatorText(const QString& text);

  int Position() const;
  int Maximum() const;
  // Moves the navigator as the user would: the change is handled.
  void SetPosition(int position);
  // Moves the navigator's maximum without handling a change (a load is counting up).
  void SetMaximumQuietly(int maximum);

  // The configuration may hide the snapshot button; snapshots leave it out of the picture.
  void SetSnapshotButtonShown(bool shown);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 signals:
  void navigatorMoved();
  void snapshotClicked();

 private:
  void ShowStatusToolTip();

  QPushButton* snapshotButton_;
  QLineEdit* statusLine_;
  QString status_;         // the whole text, also where the line shows it shortened
  QString statusDetails_;  // the load report
  QLineEdit* navigatorText_;
  QScrollBar* navigator_;
};

}  // namespace viewer
