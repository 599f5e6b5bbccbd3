#pragma once

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <memory>

#include "QtPrinters.h"
#include "ScriptedPrompts.h"
#include "document/LogDocument.h"
#include "telemetry/TelemetryStore.h"
#include "viewer/ChartInteraction.h"
#include "viewer/MainWindow.h"

// A main window over a fresh log set, with scripted prompts. Tests reach its controls the way a
// reader of the window does: by their object names.
class WindowFixture : public ::testing::Test {
 protected:
  std::unique_ptr<document::LogDocument> document = std::make_unique<document::LogDocument>();
  const telemetry::TelemetryStore* store = &document->Store();
  ScriptedPrompts prompts;
  std::unique_ptr<viewer::MainWindow> window =
      std::make_unique<viewer::MainWindow>(*document, prompts);

  // A new window with other options in place of the fixture's.
  void MakeWindow(viewer::WindowOptions options) {
    window.reset();
    window = std::make_unique<viewer::MainWindow>(*document, prompts, options);
  }
  // A new document and window whose following looks at the files at least this often.
  void FollowEvery(int milliseconds) {
    window.reset();
    document = std::make_unique<document::LogDocument>(nullptr, milliseconds);
    store = &document->Store();
    window = std::make_unique<viewer::MainWindow>(*document, prompts);
  }
  // Reads logs as if chosen in the open-file dialog, and waits until they are read.
  void OpenLogs(const std::vector<std::string>& paths) {
    window->OpenChosenFiles(paths);
    document->WaitUntilRead();
  }
  // Tables a test filled become the window's log set, as a read of them would leave it.
  void ShowTables(telemetry::TelemetryStore tables, std::vector<std::string> fileList = {}) {
    document->ShowSet(std::move(tables), std::move(fileList));
  }

  template <typename Widget = QWidget>
  Widget* Find(const QString& name) const {
    auto* widget = window->findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name.toStdString();
    return widget;
  }
  QLineEdit* ValueBox(int index) const { return Find<QLineEdit>(QString("Text1_%1").arg(index)); }
  QRadioButton* Selector(int index) const {
    return Find<QRadioButton>(QString("Option1_%1").arg(index));
  }
  QScrollBar* Navigator() const { return Find<QScrollBar>("HScroll1"); }
  QCustomPlot* Chart(const char* name = "MSChart1") const { return Find<QCustomPlot>(name); }
  // The readout and export of a chart, which lives beside its plot.
  viewer::ChartInteraction& Interaction(const char* chart = "MSChart1") const {
    return *Chart(chart)->findChild<viewer::ChartInteraction*>();
  }
  QString NavigatorText() const { return Find<QLineEdit>("Text2")->text(); }
  QString StatusLine() const { return Find<QLineEdit>("Text4")->text(); }
  // The status line's whole text: the line shortens a long one in its middle, and then has the
  // whole in the first line of its tool tip.
  QString WholeStatus() const {
    auto* line = Find<QLineEdit>("Text4");
    return line->text().contains(QChar(0x2026)) ? line->toolTip().section('\n', 0, 0)
                                                : line->text();
  }
  QString RecordTime() const { return Find<QLabel>("Label8")->text(); }
  QString FrameCaption() const { return Find<QGroupBox>("Frame1")->title(); }
  // The colour a value box is drawn in, inside its border and clear of its text.
  QColor Background(int index) const {
    const QImage picture = ValueBox(index)->grab().toImage();
    return picture.pixelColor(2, picture.height() - 3);
  }
};
