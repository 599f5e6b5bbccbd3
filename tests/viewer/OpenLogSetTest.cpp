#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "LogLines.h"
#include "TempFolder.h"
#include "WindowFixture.h"

using viewer::FileChoice;

class OpenLogSetTest : public WindowFixture {
 protected:
  TempFolder folder;
  std::string WriteSet(const char* name, int records) {
    std::string text = std::string(kHeaderLine) + "\r\n";
    for (int i = 0; i < records; ++i) text += MarkerLine({{0, name}}) + "\r\n";
    const std::string log = folder.Write(std::string(name) + "_rt.log", text);
    folder.Write(std::string(name) + "_wo.log", "T,1\r\n");
    folder.Write(std::string(name) + "_hr.log", "T,1\r\n");
    return log;
  }
};

TEST_F(OpenLogSetTest, ChosenFilesAreReadInListOrderAndCancelReadsThemAgain) {
  const std::string b = WriteSet("b", 2);
  const std::string a = WriteSet("a", 3);
  prompts.choices.push_back({FileChoice::Outcome::Chosen, {b, a}});
  Find<QAction>("MnuOpenLogFile")->trigger();
  document->WaitUntilRead();
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 5);
  EXPECT_EQ(store->Realtime(1).Field(0), "a");
  EXPECT_EQ(store->Realtime(4).Field(0), "b");
  EXPECT_EQ(store->State().CurrentLogPath, folder.PathOf("b_hr.log"));

  // more lines arrive; a cancelled dialog reads the same set again from scratch
  folder.Write("a_rt.log", CrLfLines({kHeaderLine, MarkerLine({{0, "a"}}), MarkerLine({{0, "a"}}),
                                      MarkerLine({{0, "a"}}), MarkerLine({{0, "a"}})}));
  Find<QAction>("MnuOpenLogFile")->trigger();
  document->WaitUntilRead();
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 6);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(OpenLogSetTest, CancelBeforeAnySetOnlyResetsTheCounts) {
  telemetry::TelemetryStore tables;
  tables.State().Count(telemetry::LogKind::Realtime) = 9;
  tables.State().Count(telemetry::LogKind::Wod) = 9;
  ShowTables(std::move(tables));
  Find<QAction>("MnuOpenLogFile")->trigger();
  document->WaitUntilRead();
  document->WaitUntilRead();
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 0);
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Wod), 0);
  EXPECT_TRUE(prompts.messages.empty());
}

TEST_F(OpenLogSetTest, TooManyFilesAreRefusedAndNothingIsRead) {
  const std::string a = WriteSet("a", 3);
  prompts.choices.push_back({FileChoice::Outcome::Chosen, {a}});
  Find<QAction>("MnuOpenLogFile")->trigger();
  document->WaitUntilRead();
  prompts.choices.push_back({FileChoice::Outcome::TooMany, {}});
  Find<QAction>("MnuOpenLogFile")->trigger();
  document->WaitUntilRead();
  EXPECT_EQ(prompts.Texts(), QStringList{"Es wurden zu viele Dateien ausgewählt!"});
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 0);
  EXPECT_EQ(store->Realtime(1).Field(0), "a");  // the tables keep the earlier set
  Find<QAction>("MnuOpenLogFile")->trigger();   // a cancel reads the earlier set again
  document->WaitUntilRead();
  EXPECT_EQ(store->State().Count(telemetry::LogKind::Realtime), 3);
}

TEST_F(OpenLogSetTest, TheDialogStartsInTheFolderOfTheLastLogOpened) {
  Find<QAction>("MnuOpenLogFile")->trigger();
  EXPECT_EQ(prompts.startFolders, QStringList{QString()});  // before any: the dialog's own
  const std::string a = WriteSet("a", 3);
  OpenLogs({a});
  Find<QAction>("MnuOpenLogFile")->trigger();
  document->WaitUntilRead();
  EXPECT_EQ(prompts.startFolders.back(), QString::fromStdString(folder.Path()));
}

namespace {

// What a user does in a file dialog: names typed into its name box, entries clicked with Ctrl in
// its list; then Open (or Choose) is clicked.
struct DialogAnswer {
  QString typed;
  QStringList clicked;
};

// Answers the open-file dialog once it shows. A message box in its place (a refusal) is closed
// and kept, and a dialog still open after Open is cancelled, so that a refusal fails the test
// instead of waiting.
class DialogUser {
 public:
  // The user goes to `folder` first, when one is given.
  explicit DialogUser(DialogAnswer answer, QString folder = {})
      : answer_(std::move(answer)), folder_(std::move(folder)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] { Look(); });
    timer_.start(20);
  }
  QString startFolder;  // where the dialog stood when it showed
  QStringList refusals;

 private:
  void Look() {
    QWidget* modal = QApplication::activeModalWidget();
    if (++looks_ > kMostLooks && modal != nullptr) {  // fail the test rather than wait forever
      refusals << "the dialog could not be answered";
      modal->close();
      return;
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal)) {
      refusals << box->text();
      box->accept();
      return;
    }
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    if (dialog == nullptr) return;
    if (opened_) {
      dialog->reject();
      return;
    }
    startFolder = dialog->directory().absolutePath();
    if (!folder_.isEmpty() && startFolder != folder_) {
      dialog->setDirectory(folder_);
      return;
    }
    auto* list = dialog->findChild<QListView*>("listView");
    std::vector<QModelIndex> rows;
    for (const QString& name : answer_.clicked) {
      for (int r = 0; list != nullptr && r < list->model()->rowCount(list->rootIndex()); ++r) {
        const QModelIndex row = list->model()->index(r, 0, list->rootIndex());
        if (row.data().toString() == name) rows.push_back(row);
      }
    }
    if (rows.size() < static_cast<size_t>(answer_.clicked.size())) {
      // Still listing. Now and then Qt's file model lists a folder as empty and never looks
      // again; a user would step out of the folder and back in, and so does this.
      if (looks_ % 50 == 0) {
        const QString folder = dialog->directory().absolutePath();
        dialog->setDirectory(QDir::rootPath());
        dialog->setDirectory(folder);
      }
      return;
    }
    for (const QModelIndex& row : rows) {
      QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::ControlModifier,
                        list->visualRect(row).center());
    }
    // Pasted, not typed: typing opens the completer's list, which would take the click on Open.
    // The name box has the focus, as it has when a user types: without it, the dialog writes the
    // names of the files it finds listed over the text.
    if (!answer_.typed.isEmpty()) {
      auto* nameBox = dialog->findChild<QLineEdit*>("fileNameEdit");
      QApplication::setActiveWindow(dialog);
      nameBox->setFocus();
      if (!nameBox->hasFocus()) return;
      nameBox->setText(answer_.typed);
    }
    QPushButton* open =
        dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Open);
    // from a slot of its own: a refusal's message box waits there, not in this one
    QTimer::singleShot(0, open, [open] { QTest::mouseClick(open, Qt::LeftButton); });
    opened_ = true;
  }
  static constexpr int kMostLooks = 1000;  // 20 s
  DialogAnswer answer_;
  QString folder_;
  bool opened_ = false;
  int looks_ = 0;
  QTimer timer_;
};

}  // namespace

TEST_F(OpenLogSetTest, TheDialogStartsWhereItIsToldAndTakesNamesOfFilesThatDoNotExist) {
  WriteSet("a", 1);
  WriteSet("b", 1);
  const QString at = QString::fromStdString(folder.Path()) + "/";
  const struct {
    DialogAnswer answer;
    std::vector<std::string> chosen;
  } cases[] = {
      {{"missing_rt.log", {}}, {folder.PathOf("missing_rt.log")}},
      {{"\"a_rt.log\" \"missing_rt.log\"", {}},
       {folder.PathOf("a_rt.log"), folder.PathOf("missing_rt.log")}},
      {{at + "a_rt.log", {}}, {folder.PathOf("a_rt.log")}},
      {{{}, {"a_rt.log", "b_rt.log"}}, {folder.PathOf("a_rt.log"), folder.PathOf("b_rt.log")}},
  };
  for (const auto& c : cases) {
    const std::string what = (c.answer.typed + c.answer.clicked.join(',')).toStdString();
    viewer::DialogPrompts dialogs;
    DialogUser user(c.answer);
    const viewer::FileChoice choice =
        dialogs.ChooseLogFiles(nullptr, QString::fromStdString(folder.Path()));
    EXPECT_EQ(user.startFolder, QString::fromStdString(folder.Path())) << what;
    EXPECT_EQ(user.refusals, QStringList()) << what;
    EXPECT_EQ(choice.outcome, FileChoice::Outcome::Chosen) << what;
    EXPECT_EQ(choice.paths, c.chosen) << what;
  }
}

TEST_F(OpenLogSetTest, TheFolderDialogTakesSeveralFoldersAtOnce) {
  for (const char* station : {"east", "north", "west"})
    QDir().mkpath(folder.PathOf(station).c_str());
  const QString at = QString::fromStdString(folder.Path());
  for (const DialogAnswer& answer :
       {DialogAnswer{{}, {"east", "west"}}, DialogAnswer{"\"east\" \"west\"", {}}}) {
    viewer::DialogPrompts dialogs;
    DialogUser user(answer, at);
    QStringList chosen = dialogs.ChooseFolders(nullptr, "Import Logs into Archive");
    EXPECT_EQ(user.refusals, QStringList()) << answer.typed.toStdString();
    chosen.sort();
    EXPECT_EQ(chosen, (QStringList{at + "/east", at + "/west"})) << answer.typed.toStdString();
  }
}

// A log without "rt" in its path is not read again as its own WOD and HRD log: the pages then
// say nothing, not what the set before found.
TEST_F(OpenLogSetTest, ALogThatIsItsOwnSiblingLeavesNoCountLineOfTheSetBefore) {
  OpenLogs({WriteSet("a", 3)});
  ASSERT_EQ(Find<QLabel>("Label4")->text().toStdString(),
            "1 WOD records in " + folder.PathOf("a_wo.log") + " found");
  const std::string plain =
      folder.Write("passlog.log", std::string(kHeaderLine) + "\r\n" + MarkerLine() + "\r\n");
  OpenLogs({plain});
  EXPECT_EQ(store->Count(telemetry::LogKind::Realtime), 1);
  EXPECT_EQ(Find<QLabel>("Label4")->text(), "");
  EXPECT_EQ(Find<QLabel>("Label5")->text(), "");
}

TEST(DialogResult, TwoThousandFortyEightCharactersAtMost) {
  const QString folder = "/logs";
  QStringList fits{folder + "/" + QString(2040, 'a')};
  EXPECT_TRUE(viewer::FitsDialogResult(fits));
  QStringList many;
  for (int i = 0; i < 200; ++i) many << QString("/logs/pass%1_rt.log").arg(i, 3, 10, QChar('0'));
  EXPECT_FALSE(viewer::FitsDialogResult(many));  // 200 names of 14 characters
  EXPECT_TRUE(viewer::FitsDialogResult(many.mid(0, 100)));
}
