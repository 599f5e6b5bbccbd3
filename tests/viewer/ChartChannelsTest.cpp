// Computed channels in the chart window: listed and drawn like fields, with no value drawn as a
// gap, measured in the statistics, and carried by layouts.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <fstream>

#include "ChartWindowFixture.h"
#include "channels/ChannelsFile.h"
#include "viewer/chartwindow/ChartLayout.h"

namespace {

// Power from two fields; the voltage itself except for records 40 to 60, which have no value (a
// division by zero).
channels::ChannelSet TestChannels() {
  channels::ChannelSet set;
  EXPECT_TRUE(set.Add({"Power", "mW", "PanelVoltX * PanelCurrentX / 1000"}).empty());
  EXPECT_TRUE(set.Add({"Gappy", "mV", "PanelVoltX / (abs(PanelVoltX - 1050) > 10)"}).empty());
  return set;
}

std::string FileText(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

}  // namespace

class ChartChannels : public ChartWindowFixture {
 protected:
  void SetUp() override { document->SetChannels(TestChannels(), folder.PathOf("channels.ini")); }
};

TEST_F(ChartChannels, AreListedAboveTheFieldsAndDrawnWithGapsWhereTheyHaveNoValue) {
  Load(100);
  auto* list = charts->findChild<QListView*>("ChartFields");
  EXPECT_EQ(list->model()->index(0, 0).data().toString(), "Power (mW)");
  EXPECT_EQ(list->model()->index(1, 0).data().toString(), "Gappy (mV)");

  Open("Gappy");
  ASSERT_EQ(Series(0), 1);
  const QImage picture = Grab();
  // The line runs on both sides of the gap and nowhere inside it, not even along the bottom
  // where a 0 would lie.
  for (const int key : {10, 30, 70, 90}) {
    EXPECT_GT(Pixels(picture, Column(0, PixelOf(0, key).x()), kFirstColour), 0) << key;
  }
  for (int key = 42; key <= 58; key += 2) {
    EXPECT_EQ(Pixels(picture, Column(0, PixelOf(0, key).x()), kFirstColour), 0) << key;
  }

  // The statistics count only the records with a value.
  EXPECT_EQ(Figure(0, "Count"), 79);
  EXPECT_EQ(Figure(0, "Minimum"), 1001);
  EXPECT_EQ(Figure(0, "Maximum"), 1100);

  // A cursor inside the gap reads no value, beside it the record's.
  viewer::ChartLayout measured = viewer::LayoutFromFieldList("Gappy");
  measured.cursorA = 50;
  measured.cursorB = 80;
  charts->ApplyLayout(measured);
  EXPECT_EQ(Cell(0, "At A"), "");
  EXPECT_EQ(Cell(0, "At B"), "1080");
}

TEST_F(ChartChannels, StatisticsOfAChannelComeFromItsComputedValues) {
  Load(100);
  Open("Power;PanelVoltX");
  ASSERT_EQ(Lines(0).front()->name(), "Power (mW)");
  EXPECT_EQ(Rect(0)->axis(QCPAxis::atLeft)->label(), "mW");
  double least = INFINITY, most = -INFINITY, sum = 0;
  for (int r = 1; r <= 100; ++r) {
    const double power = (1000 + r) * (500 - r) / 1000.0;
    least = std::min(least, power);
    most = std::max(most, power);
    sum += power;
  }
  EXPECT_EQ(Figure(0, "Count"), 100);
  EXPECT_NEAR(Figure(0, "Minimum"), least, 1e-3);
  EXPECT_NEAR(Figure(0, "Maximum"), most, 1e-3);
  EXPECT_NEAR(Figure(0, "Mean"), sum / 100, 1e-2);
  EXPECT_GT(Pixels(Grab(), Area(0), kFirstColour), 100);
}

// A layout carries the definitions of the channels it draws: opened where they are not defined,
// it draws them all the same, and saves back to the same bytes.
TEST_F(ChartChannels, ALayoutCarriesItsChannelsAndRoundTripsByteForByte) {
  Load(100);
  Open("PanelVoltX,Gappy;Power");
  const QByteArray saved = viewer::LayoutToJson(charts->CurrentLayout());
  const viewer::LayoutReading reading = viewer::LayoutFromJson(saved);
  ASSERT_TRUE(reading.layout);
  ASSERT_EQ(reading.layout->channels.size(), 2u);
  EXPECT_EQ(reading.layout->channels[1].expression, "PanelVoltX / (abs(PanelVoltX - 1050) > 10)");

  document->SetChannels({}, "");  // elsewhere: no channel defined
  charts->ApplyLayout(*reading.layout);
  QApplication::processEvents();
  EXPECT_TRUE(prompts.messages.empty());
  ASSERT_EQ(document->Channels().Size(), 2u);
  EXPECT_EQ(Series(0), 2);
  EXPECT_EQ(Series(1), 1);
  EXPECT_GT(Pixels(Grab(), Area(1), kThirdColour), 100);
  EXPECT_EQ(viewer::LayoutToJson(charts->CurrentLayout()), saved);

  // Without channels a layout's JSON has no "channels" member, as before.
  Open("PanelVoltX");
  EXPECT_FALSE(viewer::LayoutToJson(charts->CurrentLayout()).contains("channels"));
}

// "New Channel..." checks the definition as it is typed, and saves a sound one at the end of the
// channels file in use, where it joins the field list at once.
TEST_F(ChartChannels, TheNewChannelDialogChecksAsItIsTypedAndSaves) {
  const std::string path = folder.Write("channels.ini", "# mine\n[Power]\nexpr = 1");
  Load(20);
  charts->findChild<QAction*>("MnuNewChannel")->trigger();
  auto* dialog = charts->findChild<QDialog*>("NewChannelDialog");
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  auto* name = dialog->findChild<QLineEdit*>("ChannelName");
  auto* unit = dialog->findChild<QLineEdit*>("ChannelUnit");
  auto* expression = dialog->findChild<QLineEdit*>("ChannelExpression");
  auto* check = dialog->findChild<QLabel*>("ChannelCheck");
  QPushButton* ok = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);

  const struct {
    const char* name;
    const char* expression;
    const char* says;
  } steps[] = {
      {"Power", "PanelVoltX", "Name: "},            // taken by a channel
      {"Ratio", "PanelVoltX / Nope", "column 14"},  // an unknown name, where it stands
      {"Ratio", "PanelVoltX / (PanelCurrentX", "Expression"},
      {"Ratio", "PanelVoltX + [WOD:Battery Temp]", "Expression"},  // two logs
      {"Ratio", "PanelVoltX / PanelCurrentX", "Reads the real-time log; unit V/A"},
  };
  QTest::keyClicks(unit, "V/A");
  for (const auto& step : steps) {
    name->setText(step.name);
    expression->clear();
    QTest::keyClicks(expression, step.expression);
    EXPECT_TRUE(check->text().contains(step.says))
        << step.expression << ": " << check->text().toStdString();
    EXPECT_EQ(ok->isEnabled(), std::string_view(step.says).starts_with("Reads")) << step.expression;
  }
  EXPECT_TRUE(check->text().startsWith("Reads"));
  ok->click();
  QApplication::processEvents();

  ASSERT_EQ(document->Channels().Size(), 3u);
  EXPECT_TRUE(document->Channels().Find("Ratio"));
  auto* list = charts->findChild<QListView*>("ChartFields");
  EXPECT_EQ(list->model()->index(2, 0).data().toString(), "Ratio (V/A)");
  QFile saved(QString::fromStdString(path));
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(
      saved.readAll().toStdString(),
      "# mine\n[Power]\nexpr = 1\n\n[Ratio]\nunit = V/A\nexpr = PanelVoltX / PanelCurrentX\n");
  EXPECT_TRUE(prompts.messages.empty());
  ASSERT_TRUE(charts->AddSeries("Ratio", -1));
  EXPECT_NEAR(Figure(0, "Maximum"), 1020.0 / 480, 1e-9);
}

// A channels file that cannot be written (an installed viewer's folder) is not the end: the
// message offers a save dialog, and the file chosen holds every channel and takes the next ones.
TEST_F(ChartChannels, ANewChannelThatCannotBeSavedOffersAnotherFile) {
  Load(20);
  const std::string unwritable = folder.PathOf("installed/channels.ini");  // no such folder
  document->SetChannels(TestChannels(), unwritable);
  const std::string chosen = folder.PathOf("mine.ini");

  prompts.savePath = "";  // declined
  ASSERT_TRUE(charts->AddNewChannel({"Twice", "mV", "2 * PanelVoltX"}));
  ASSERT_EQ(prompts.messages.size(), 2u);
  EXPECT_TRUE(prompts.messages[0].text.contains(QString::fromStdString(unwritable)));
  EXPECT_TRUE(prompts.messages[0].text.contains("another channels file"));
  EXPECT_TRUE(prompts.messages[1].text.contains("kept until the program ends"));
  EXPECT_EQ(document->ChannelsPath(), unwritable);

  prompts.messages.clear();
  prompts.savePath = QString::fromStdString(folder.PathOf("mine"));  // the suffix is added
  ASSERT_TRUE(charts->AddNewChannel({"Thrice", "mV", "3 * PanelVoltX"}));
  ASSERT_EQ(prompts.messages.size(), 1u);
  EXPECT_EQ(document->ChannelsPath(), chosen);
  EXPECT_EQ(FileText(chosen), channels::FormatChannelsFile(document->Channels().Definitions()));

  prompts.messages.clear();
  ASSERT_TRUE(charts->AddNewChannel({"Half", "mV", "PanelVoltX / 2"}));
  EXPECT_TRUE(prompts.messages.empty());
  EXPECT_EQ(document->Channels().Size(), 5u);
  const channels::ChannelsLoad load = channels::ReadChannelsFile(chosen);
  EXPECT_TRUE(load.faults.empty());
  EXPECT_EQ(load.set.Definitions(), document->Channels().Definitions());
  EXPECT_FALSE(QFile::exists(QString::fromStdString(unwritable)));
}

// Following: new records extend a channel's series, and the delta of the first of them is taken
// from the last old record.
TEST_F(ChartChannels, FollowingExtendsAChannelSeriesFromTheLastOldRecord) {
  ASSERT_TRUE(document->AddChannel({"Step", "mV", "delta(PanelVoltX)"}).empty());
  Load(100);
  Open("Gappy;Step");
  Find<QAction>("MnuFollowLogs")->trigger();
  document->WaitUntilRead();
  std::ofstream(log, std::ios::app) << Frames(101, 110);
  QElapsedTimer waited;
  waited.start();
  while (store->Count(telemetry::LogKind::Realtime) < 110 && waited.elapsed() < 5000) {
    document->LookForAppended();
    document->WaitUntilRead();
    QTest::qWait(5);
  }
  ASSERT_EQ(store->Count(telemetry::LogKind::Realtime), 110);
  QApplication::processEvents();
  EXPECT_EQ(Figure(0, "Count"), 89);
  EXPECT_EQ(Figure(0, "Maximum"), 1110);
  EXPECT_EQ(Figure(1, "Count"), 109);  // only the first record has no record before it
  EXPECT_EQ(Figure(1, "Minimum"), 1);
  EXPECT_EQ(Figure(1, "Maximum"), 1);
  EXPECT_GT(Pixels(Grab(), Column(0, PixelOf(0, 105).x()), kFirstColour), 0);
}
