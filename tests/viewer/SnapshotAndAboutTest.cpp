/*
 * Drives the main window's snapshot button "Command1", checking four things. It saves the central
 * widget as a BMP with Command1 and Check1 hidden, restores both afterwards and starts nconvert
 * with ConverterArguments. It reports a missing converter or an unwritable BMP. It reads conf.ini
 * from the program folder first and the installed share folder second. FakeConverter controls
 * which nconvert PATH finds and records its arguments. The About window ("Form2", opened by
 * "MnuInfo") is checked as a single, non-modal, top-level window with white surfaces that closes
 * on Escape.
 */
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTest>
#include <QThread>

#include "LogLines.h"
#include "PixelProbe.h"
#include "TempFolder.h"
#include "WindowFixture.h"
#include "viewer/SettingsFiles.h"
#include "viewer/Snapshot.h"

namespace {

// Puts a stand-in nconvert first on PATH for the life of the object; it writes its arguments,
// one a line, to args.txt beside itself.
class FakeConverter {
 public:
  // PATH is captured before it is changed, so the destructor can restore it for later tests.
  explicit FakeConverter(const TempFolder& folder, bool present = true)
      : bin_(QString::fromStdString(folder.PathOf("bin"))), oldPath_(qgetenv("PATH")) {
    QDir().mkpath(bin_);
    if (present) {
      QFile script(bin_ + "/nconvert");
      script.open(QIODevice::WriteOnly);
      // The arguments go to args.tmp and are then renamed to args.txt, so args.txt never appears
      // half written to a reader polling for it.
      script.write(
          "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.tmp\"\n"
          "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args.txt\"\n");
      script.close();
      script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Without the script, PATH holds only the empty bin folder, so no nconvert can be found
    // anywhere.
    qputenv("PATH", present ? (bin_ + ":" + QString::fromLocal8Bit(oldPath_)).toLocal8Bit()
                            : bin_.toLocal8Bit());
  }
  ~FakeConverter() { qputenv("PATH", oldPath_); }

  // The arguments it was started with, waiting up to five seconds for it to run.
  QStringList Arguments() const {
    // The converter may still be running when the click returns, so the file is polled every 20
    // ms. An empty list means it never ran within five seconds.
    QElapsedTimer waited;
    waited.start();
    QFile file(bin_ + "/args.txt");
    while (!file.exists() && waited.elapsed() < 5000) QThread::msleep(20);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  bool Started() const { return QFile::exists(bin_ + "/args.txt"); }

 private:
  QString bin_;
  QByteArray oldPath_;
};

// QRect's right and bottom are inclusive, so the loops cover the whole area.
bool AllPixels(const QImage& image, const QRect& area, QColor colour) {
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      if (image.pixelColor(x, y) != colour) return false;
    }
  }
  return true;
}

}  // namespace

class SnapshotTest : public WindowFixture {
 protected:
  TempFolder folder;
  void SetUp() override {
    // SetUp reads the configuration from a folder with no conf.ini, which raises a prompt.
    viewer::ReadConfiguration(*window, QString::fromStdString(folder.Path()));
    prompts.messages.clear();  // no conf.ini here: tested on its own below
    // The expected snapshot name is built from "pass 1" with its space dropped.
    folder.Write("pass 1_rt.log", CrLfLines({kHeaderLine, MarkerLine(), MarkerLine()}));
    folder.Write("pass 1_wo.log", "T,1\r\n");
    folder.Write("pass 1_hr.log", "T,1\r\n");
    OpenLogs({folder.PathOf("pass 1_rt.log")});
    window->show();
    QApplication::processEvents();
  }
  QString ExpectedName() const {
    return QString::fromStdString(folder.Path() + "/tavrune_pass1_hr.log");
  }
};

TEST_F(SnapshotTest, SavesTheClientAreaWithoutTheTwoControlsAndStartsTheConverter) {
  FakeConverter converter(folder);
  // Grabbed before the click, so this image still shows both controls.
  const QImage withControls = window->GrabClientArea().toImage();
  Find<QPushButton>("Command1")->click();

  const QImage saved(ExpectedName(), "BMP");
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), window->centralWidget()->size());
  const QRect button = Find("Command1")->geometry();
  // The button's area must be plain grey 240, the same colour ConverterArguments passes as the
  // transparent colour, so the hidden button leaves no trace in the converted image.
  EXPECT_TRUE(AllPixels(saved, button, QColor(240, 240, 240)));
  EXPECT_FALSE(AllPixels(withControls, button, QColor(240, 240, 240)));
  const QWidget* toggle = Find("Check1");
  // Check1 is mapped into the central widget's coordinates to find its area in the saved image.
  const QRect toggleArea(toggle->mapTo(window->centralWidget(), QPoint(0, 0)), toggle->size());
  // Check1's area must differ from the earlier grab, showing the toggle was hidden while the BMP
  // was taken.
  EXPECT_NE(saved.copy(toggleArea).convertToFormat(QImage::Format_RGB32),
            withControls.copy(toggleArea).convertToFormat(QImage::Format_RGB32));
  EXPECT_TRUE(Find("Command1")->isVisible());
  EXPECT_TRUE(Find("Check1")->isVisible());

  EXPECT_EQ(converter.Arguments(), viewer::ConverterArguments(ExpectedName()));
  EXPECT_EQ(viewer::ConverterArguments("x.bmp"),
            (QStringList{"-out", "png", "-transpcolor", "240", "240", "240", "-colors", "256",
                         "-quiet", "-D", "x.bmp"}));
  EXPECT_EQ(Find<QLineEdit>("Text4")->text(), ExpectedName() + " converted and saved");
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(SnapshotTest, AMissingConverterIsReportedAfterTheBmpIsWritten) {
  FakeConverter converter(folder, false);
  Find<QPushButton>("Command1")->click();
  // The BMP is written before the converter is looked for. The status then says only "saved", not
  // "converted and saved".
  EXPECT_TRUE(QFileInfo::exists(ExpectedName()));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(prompts.messages[0].text, "nconvert.exe not found");
  EXPECT_EQ(prompts.messages[0].title, "Error");
  EXPECT_EQ(Find<QLineEdit>("Text4")->text(), ExpectedName() + " saved");
}

TEST_F(SnapshotTest, ABmpThatCannotBeWrittenIsReportedAndNotConverted) {
  FakeConverter converter(folder);
  // IMAGE_PATH points into a folder that does not exist, so the BMP cannot be written.
  folder.Write("conf.ini", "IMAGE_PATH=" + folder.PathOf("no/such/folder/") + "\n");
  viewer::ReadConfiguration(*window, QString::fromStdString(folder.Path()));
  Find<QPushButton>("Command1")->click();
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.contains("could not be written"));
  EXPECT_TRUE(Find<QLineEdit>("Text4")->text().endsWith("could not be saved"));
  // This gives a converter time to leave its args.txt, so Started can show that none was launched.
  QThread::msleep(200);
  EXPECT_FALSE(converter.Started());
  EXPECT_TRUE(Find("Command1")->isVisible());
}

TEST_F(SnapshotTest, ThePictureShowsNoSelectionTheUserDidNotMake) {
  FakeConverter converter(folder);
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  // The click moves the focus to the button; the saved picture must still show no highlight in the
  // text fields or the scroll bar.
  QTest::mouseClick(Find("Command1"), Qt::LeftButton);  // the button takes the focus
  const QImage saved(ExpectedName(), "BMP");
  ASSERT_FALSE(saved.isNull());
  const QColor highlight = window->palette().color(QPalette::Active, QPalette::Highlight);
  for (const char* name : {"Text4", "Text2", "HScroll1"}) {
    // Allows colours within 40 of the highlight colour, to catch blended edges.
    EXPECT_EQ(CountPixels(saved, Find(name)->geometry(), Near(highlight, 40)), 0) << name;
  }
}

class ConfigurationInWindow : public WindowFixture {
 protected:
  TempFolder folder;
};

TEST_F(ConfigurationInWindow, AppliesConfIniOrReportsItsAbsence) {
  FakeConverter converter(folder, false);
  viewer::ReadConfiguration(*window, QString::fromStdString(folder.Path()));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_TRUE(prompts.messages[0].text.contains("not found"));
  EXPECT_EQ(prompts.messages[0].title, QApplication::applicationName());
  EXPECT_FALSE(Find("Command1")->isHidden());
  // With no conf.ini, snapshots go to the program folder, and with no logs open the name has
  // nothing after "tavrune_".
  Find<QPushButton>("Command1")->click();  // snapshots go to the program's folder
  EXPECT_EQ(StatusLine().toStdString(), folder.Path() + "/tavrune_ saved");

  prompts.messages.clear();
  // The key is matched in any letter case and with spaces around "=", while the path keeps its own
  // case. That folder does not exist, so the save fails.
  folder.Write("conf.ini", "image_path = /Shots/Pass/\nSCREENSHOT=yes\n");
  viewer::ReadConfiguration(*window, QString::fromStdString(folder.Path()));
  EXPECT_TRUE(prompts.messages.empty());
  Find<QPushButton>("Command1")->click();
  EXPECT_EQ(StatusLine(), "/Shots/Pass/tavrune_ could not be saved");  // its letter case kept

  folder.Write("conf.ini", "SCREENSHOT=no\n");
  viewer::ReadConfiguration(*window, QString::fromStdString(folder.Path()));
  EXPECT_TRUE(Find("Command1")->isHidden());
}

TEST_F(ConfigurationInWindow, TheProgramsFolderFirstThenTheInstalledDefault) {
  const QString programFolder = QString::fromStdString(folder.PathOf("bin"));
  QDir().mkpath(programFolder);
  QDir().mkpath(QString::fromStdString(folder.PathOf("share/quolar-viewer")));
  folder.Write("share/quolar-viewer/conf.ini", "SCREENSHOT=no\n");
  // The bin folder has no conf.ini yet, so the one in share/quolar-viewer beside it applies and
  // hides the button.
  viewer::ReadConfiguration(*window, programFolder);
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_TRUE(Find("Command1")->isHidden());

  // A conf.ini in the program folder then takes precedence, and "YES" is accepted in capitals.
  folder.Write("bin/conf.ini", "SCREENSHOT=YES\n");
  viewer::ReadConfiguration(*window, programFolder);
  EXPECT_FALSE(Find("Command1")->isHidden());
  FakeConverter converter(folder, false);
  Find<QPushButton>("Command1")->click();  // a writable program folder keeps the snapshots
  EXPECT_EQ(StatusLine().toStdString(), folder.PathOf("bin/tavrune_ saved"));
}

class AboutTest : public WindowFixture {
 protected:
  // Returns the first visible top-level window named "Form2", or null when none is open.
  static QWidget* OpenAboutWindow() {
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->objectName() == "Form2" && top->isVisible()) return top;
    }
    return nullptr;
  }
};

TEST_F(AboutTest, OneWindowWithItsTextsBroughtBackByInfo) {
  auto* info = Find<QAction>("MnuInfo");
  // Triggering twice must raise the existing window rather than open a second one.
  info->trigger();
  info->trigger();
  int open = 0;
  for (QWidget* top : QApplication::topLevelWidgets()) {
    open += qobject_cast<const QWidget*>(top) && top->objectName() == "Form2" && top->isVisible();
  }
  EXPECT_EQ(open, 1);
  QWidget* about = OpenAboutWindow();
  ASSERT_NE(about, nullptr);
  EXPECT_EQ(about->windowTitle(), "Info");
  EXPECT_EQ(about->size(), QSize(547, 312));
  // No parent and not modal: it stands on its own beside the main window.
  EXPECT_EQ(about->parentWidget(), nullptr);
  EXPECT_FALSE(about->isModal());
  EXPECT_EQ(about->findChild<QLabel*>("Label1")->text(), "Quolar-1 Telemetry Decoder");
  EXPECT_EQ(about->findChild<QLabel*>("Label2")->text(), "Version 0.5.1    (02 Mar 2017)");
  EXPECT_EQ(about->findChild<QLabel*>("Image1")->pixmap().size(), QSize(300, 220));
  EXPECT_FALSE(about->findChild<QLabel*>("Disclaimer")->text().isEmpty());

  about->close();
  // The closed window is deleted only when deferred deletions are processed; this flushes them so
  // the search no longer finds it.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(OpenAboutWindow(), nullptr);
  // A fresh trigger after the close must build the window again with the same texts.
  info->trigger();
  ASSERT_NE(OpenAboutWindow(), nullptr);
  EXPECT_EQ(OpenAboutWindow()->findChild<QLabel*>("Label2")->text(),
            "Version 0.5.1    (02 Mar 2017)");
}

TEST_F(AboutTest, EscapeClosesItAndEverythingStandsOnWhite) {
  Find<QAction>("MnuInfo")->trigger();
  QWidget* about = OpenAboutWindow();
  ASSERT_NE(about, nullptr);
  QApplication::processEvents();
  const QImage picture = Picture(about);
  // The licence line's band at the foot, from the picture down to the edge: white around its
  // grey text, which reaches into the lowest third of the window.
  const QRect band(0, 221, picture.width(), picture.height() - 221);
  const int white = CountPixels(picture, band, [](QColor c) { return c == Qt::white; });
  // At least 90% of the band must be pure white.
  EXPECT_GT(white, band.width() * band.height() * 9 / 10);
  for (const QPoint& corner : {band.topLeft() + QPoint(2, 2), band.bottomRight() - QPoint(2, 2)}) {
    EXPECT_EQ(picture.pixelColor(corner), QColor(Qt::white)) << corner.x() << "," << corner.y();
  }
  // Pixels darker than 200 count as ink; the licence text must reach below two thirds of the
  // window's height.
  const QRect ink = InkBounds(picture, band, 200);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_GT(ink.bottom(), picture.height() * 2 / 3);

  // the version frame and its line are white inside, clear of the text
  auto* frame = about->findChild<QWidget*>("Frame1");
  auto* version = about->findChild<QWidget*>("Label2");
  // Points 3 pixels inside the frame's left and bottom edges, and one 2 pixels into the version
  // label, must be white.
  for (const QPoint& at : {frame->mapTo(about, QPoint(3, frame->height() / 2)),
                           frame->mapTo(about, QPoint(frame->width() / 2, frame->height() - 3)),
                           version->mapTo(about, QPoint(2, 2))}) {
    EXPECT_EQ(picture.pixelColor(at), QColor(Qt::white)) << at.x() << "," << at.y();
  }

  about->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(about));
  QTest::keyClick(about, Qt::Key_Escape);
  // Escape closes the window, and flushing deferred deletions lets the search confirm it is gone.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(OpenAboutWindow(), nullptr);
}
