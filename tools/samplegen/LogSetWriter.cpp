/*
 * Generates synthetic satellite telemetry as comma-separated text lines for three logs (real-time
 * frames, WOD and HRD) and writes them as one set of files. A single seeded Telemetry object
 * supplies every random value, so the output depends on both the seed and the order in which lines
 * are made. Each line maker turns its time into a sun factor from the orbit phase and scales its
 * power, temperature and sensor columns by that factor. LineMaker exposes the same makers to other
 * writers through a hidden State. WriteLogSet writes the three files in turn and stops at the
 * first one that fails.
 */
#include "LogSetWriter.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string_view>
#include <vector>

#include "telemetry/CodePage.h"

namespace samplegen {
namespace {

using telemetry::CodePage;

// One orbit is 95 minutes, or 5700 seconds; Sun takes the phase of any time modulo this length.
constexpr double kOrbitSeconds = 95.0 * 60.0;
// 43450 seconds after midnight; WriteLines adds i * step to this for line i.
constexpr long kStartSeconds = 12 * 3600 + 4 * 60 + 10;  // 2017-03-02 12:04:10 UTC

// A payload text for the real-time frames: the tag and the text are hex-encoded one after the
// other, and only the text is first converted from UTF-8 into the given code page.
struct Message {
  const char* tag;
  CodePage page;
  const char* utf8;
};

// Payload indexes these entries modulo their count, so adding or removing entries keeps every
// index in range.
const Message kMessages[] = {
    {"ar-SA ", CodePage::Windows1256, "مرحبا من الفضاء"},
    {"en-GB ", CodePage::Windows1252, "Greetings from Quolar-1"},
    {"ar-SA ", CodePage::Windows1256, "تحية من قمر كولار-1 إلى كل هواة الراديو"},
    {"en-GB ", CodePage::Windows1252, "73 de QX0QX, thanks for listening"},
    {"ar-SA ", CodePage::Windows1256, "السلام عليكم"},
    {"en-GB ", CodePage::Windows1252, "Café talk: 24 °C on board"},
    {"ar-SA ", CodePage::Windows1256, "شكرا لكم"},
};

// Gives two uppercase hex digits per byte, high nibble first, so the byte 0xA7 becomes "A7". The
// cast to unsigned char keeps bytes above 127 from shifting as negative values. Empty input gives
// an empty result.
std::string Hex(std::string_view bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// The UTC time a number of seconds after the start of 2017-03-02, on the calendar.
std::string TimeText(long seconds) {
  using namespace std::chrono;
  // Works on the calendar, so offsets beyond a day roll into the next date: 90000 gives 2017-03-03
  // 01:00:00.
  const sys_seconds at = sys_days{year{2017} / March / 2} + std::chrono::seconds{seconds};
  // floor rather than a cast, so a negative offset lands on the previous day and the time of day
  // stays non-negative: -1 gives 2017-03-01 23:59:59.
  const sys_days day = floor<days>(at);
  const year_month_day date{day};
  const hh_mm_ss time{at - day};
  char text[96];
  std::snprintf(text, sizeof text, "%04d-%02u-%02u %02ld:%02ld:%02ld",
                static_cast<int>(date.year()), static_cast<unsigned>(date.month()),
                static_cast<unsigned>(date.day()), static_cast<long>(time.hours().count()),
                static_cast<long>(time.minutes().count()),
                static_cast<long>(time.seconds().count()));
  return text;
}

// Holds the one random engine that all line makers draw from. Every Noise and Pick call advances
// it, so adding, removing or reordering a call changes every later value for the same seed.
class Telemetry {
 public:
  explicit Telemetry(uint32_t seed) : random_(seed) {}

  // Gaussian with mean 0 and standard deviation spread; a new distribution is made on each call,
  // so only the engine carries state between calls.
  double Noise(double spread) { return std::normal_distribution<double>(0.0, spread)(random_); }
  // Inclusive at both ends: Pick(0, 255) can return 255.
  int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // The orbit phase gives sun and eclipse: the sun is seen for about 60 % of an orbit.
  static double Sun(double seconds) {
    // For non-negative times the phase lies in [0, 1): 2850 s gives 0.5, and sin(0.5 / 0.6 * pi)
    // gives a sun of 0.5. The sine peaks at 1 at phase 0.3 and returns to 0 at phase 0.6.
    const double phase = std::fmod(seconds, kOrbitSeconds) / kOrbitSeconds;
    return phase < 0.6 ? std::sin(phase / 0.6 * std::numbers::pi) : 0.0;
  }

  // Draws bytes uniformly and hex-encodes them, so the result has 2 * bytes characters.
  std::string RandomHex(int bytes) {
    std::string raw;
    for (int i = 0; i < bytes; ++i) raw += static_cast<char>(Pick(0, 255));
    return Hex(raw);
  }

 private:
  std::mt19937 random_;
};

// Fixed-point with the given number of decimals; Number(7.46, 1) gives "7.5", and the default of 0
// prints a whole number.
std::string Number(double value, int decimals = 0) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The 69 column names of the real-time log; RealtimeLine pushes exactly one value per name in this
// order, and nothing checks that the two agree.
const char* const kRealtimeHeader =
    "DecodeErrorCount,DecodeFrequency,UTCTime,SatelliteId,FrameId,PanelVoltX,PanelVoltY,"
    "PanelVoltZ,BattVolt0,PanelCurrentX,PanelCurrentY,PanelCurrentZ,PanelCurrentTotal,"
    "SystemCurrentTotal,RebootCount,EpsConvTemp1,EpsConvTemp2,EpsConvTemp3,BattTemp0,"
    "LatchCount5_0,ChannelCurrent5_0,ResetCause,PptTrackingMode,iMTQ_mode,iMTQ_error,"
    "iMTQ_confset,iMTQ_MCUtemp,AsibSunSensXp,AsibSunSensXm,AsibSunSensYp,AsibSunSensYm,"
    "AsibSunSensZp,AsibSunSensZm,AsibBusVolt3_3,iMTQ_uptime,AsibBusVolt5_0,RfRXDoppler,"
    "RfRXRSSI,RfTemp,RfRXCurrent,RfTXCurrent3_3,RfTXCurrent5_0,PaReversePower,PaForwardPower,"
    "PaTemperature,PaCurrent,AntTempA,AntTempB,AntDeploy1,AntDeploy2,AntDeploy3,AntDeploy4,"
    "SequenceNr,DtmfCmdCount,DtmfLastCmd,DtmfCmdSuccess,DataValidBob,DataValidEps,DataValidPa,"
    "DataValidRf,DataValidiMTQ,DataValidAnts2,DataValidAnts1,InEclipse,InSafeMode,HardwareABF,"
    "SoftwareABF,DeployWait,Payload";

// Frames 17 to 23 carry a text message, and every other frame carries 32 random bytes (64 hex
// characters). The message index advances by one every 30 serials, one full frame cycle: frame 17
// at serial 16 shows entry 0, and at serial 46 it shows entry 1. A serial whose remainder by 97 is
// 96 replaces the message with a debug frame, but only when it falls on frames 17 to 23.
std::string Payload(Telemetry& t, int frame, int serial) {
  if (frame >= 17 && frame <= 23) {
    if (serial % 97 == 96) return "FF" + t.RandomHex(20);  // an occasional debug frame
    const Message& m = kMessages[(frame - 17 + serial / 30) % std::size(kMessages)];
    // The 6-character tag is hex-encoded as plain bytes; only the text goes through the code page.
    return Hex(m.tag) + Hex(telemetry::EncodeCodePage(m.page, m.utf8));
  }
  return t.RandomHex(32);
}

// Builds one line in header order. serial sets the frame number and the sequence and uptime
// columns, while seconds sets the time and, through Sun, the power and temperature columns. Random
// draws happen in column order, so moving a column shifts the random stream for everything after
// it.
std::string RealtimeLine(Telemetry& t, int serial, long seconds) {
  const double sun = Telemetry::Sun(static_cast<double>(seconds));
  // Serial 0 is frame 1, serial 29 is frame 30, and serial 30 is frame 1 again.
  const int frame = serial % 30 + 1;
  // The base temperature runs from 5 °C in eclipse up to 23 °C at full sun.
  const double temp = 5.0 + 18.0 * sun;
  std::vector<std::string> c;
  // Pick(0, 100) has 101 outcomes, and 0 to 89 count as clean. The second Pick is drawn only for
  // an error line.
  c.push_back(Number(t.Pick(0, 100) < 90 ? 0 : t.Pick(1, 4)));
  c.push_back(Number(435.0125 + t.Noise(0.002), 4));
  c.push_back(TimeText(seconds));
  c.push_back("QUOLAR-1");
  c.push_back(Number(frame));
  for (int axis = 0; axis < 3; ++axis) {
    // Panel voltages rise per axis to 60, 75 and 90 % of 4700 at full sun; the clamp at 0 keeps
    // noise in eclipse from giving a negative reading.
    c.push_back(Number(std::max(0.0, 4700.0 * sun * (0.6 + 0.15 * axis) + t.Noise(40))));
  }
  c.push_back(Number(7600 + 500 * sun + t.Noise(15)));
  double total = 0;
  for (int axis = 0; axis < 3; ++axis) {
    // The currents are summed before rounding, so the printed total can differ by one from the sum
    // of the three printed values.
    const double current = std::max(0.0, 220.0 * sun * (0.5 + 0.2 * axis) + t.Noise(6));
    total += current;
    c.push_back(Number(current));
  }
  c.push_back(Number(total));
  c.push_back(Number(185 + t.Noise(8)));
  c.push_back("12");
  for (int i = 0; i < 4; ++i) c.push_back(Number(temp + i + t.Noise(0.4), 1));
  // The fifth value is iMTQ_mode: 1 in sun and 2 in eclipse. The others are fixed.
  c.insert(c.end(), {"0", "45", "3", "1", Number(sun > 0 ? 1 : 2), "0", "1"});
  c.push_back(Number(temp + 4 + t.Noise(0.3), 1));
  for (int i = 0; i < 6; ++i) {
    // Six sun sensors, each offset by one radian, all zero throughout eclipse.
    c.push_back(Number(std::max(0.0, 90000.0 * sun * std::fabs(std::sin(seconds / 300.0 + i)))));
  }
  c.push_back(Number(3300 + t.Noise(5)));
  c.push_back(Number(86400 + serial * 10));
  c.push_back(Number(5010 + t.Noise(6)));
  // The Doppler swings between ±8.5 with a period of about 1508 s (2 * pi * 240).
  c.push_back(Number(8.5 * std::cos(seconds / 240.0), 3));
  c.push_back(Number(-112 + 10 * std::sin(seconds / 200.0) + t.Noise(1.5), 1));
  c.push_back(Number(temp + 2 + t.Noise(0.3), 1));
  c.insert(c.end(), {Number(62 + t.Noise(2)), Number(95 + t.Noise(3)), Number(310 + t.Noise(6))});
  c.push_back(Number(12 + t.Noise(1.5), 1));
  c.push_back(Number(480 + t.Noise(10), 1));
  c.push_back(Number(temp + 6 + t.Noise(0.5), 1));
  c.push_back(Number(420 + t.Noise(9)));
  c.push_back(Number(temp - 3 + t.Noise(0.4), 1));
  c.push_back(Number(temp - 2 + t.Noise(0.4), 1));
  c.insert(c.end(), {"1", "1", "1", "1"});
  c.push_back(Number(serial));
  c.insert(c.end(), {"7", "3", "1"});
  for (int i = 0; i < 7; ++i) c.push_back("1");
  // InEclipse is 1 exactly when Sun returns 0: in the eclipse part of the orbit and at phase 0
  // itself.
  c.push_back(sun > 0 ? "0" : "1");
  c.insert(c.end(), {"0", "0", "0", "0"});
  c.push_back(Payload(t, frame, serial));
  std::string line;
  // Joined with commas and no quoting; none of the generated values contains a comma.
  for (size_t i = 0; i < c.size(); ++i) line += (i ? "," : "") + c[i];
  return line;
}

// Builds the time, then 20 columns: a running number from 10000, three temperatures, six panel
// values, six sun sensors, a temperature, a current, a voltage and a system current. The base
// temperature runs from 4 to 20 °C.
std::string WodLine(Telemetry& t, int serial, long seconds) {
  const double sun = Telemetry::Sun(static_cast<double>(seconds));
  const double temp = 4.0 + 16.0 * sun;
  std::string line = TimeText(seconds);
  auto add = [&line](const std::string& value) { line += "," + value; };
  add(Number(10000 + serial));
  add(Number(temp + 9 + t.Noise(0.3), 1));
  add(Number(temp + 6 + t.Noise(0.3), 1));
  add(Number(temp + 11 + t.Noise(0.4), 1));
  for (int panel = 0; panel < 6; ++panel) {
    // Each panel value goes from -20 in eclipse up to 30 at full sun when its cosine is 1.
    add(Number(-20 + 50 * sun * std::fabs(std::cos(seconds / 600.0 + panel)) + t.Noise(0.5), 1));
  }
  for (int sensor = 0; sensor < 6; ++sensor) {
    add(Number(std::max(0.0, 1000 * sun * std::fabs(std::sin(seconds / 500.0 + sensor)))));
  }
  add(Number(temp + 3 + t.Noise(0.2), 1));
  add(Number(std::max(0.0, 610 * sun + t.Noise(8))));
  add(Number(7600 + 500 * sun + t.Noise(12)));
  add(Number(185 + t.Noise(8)));
  return line;
}

// Builds the time, then 18 columns: a running number from 20000, and six sun sensors that change
// faster than in the WOD line. These are followed by field, rate and a third noise value for each
// axis, and two small random integers.
std::string HrdLine(Telemetry& t, int serial, long seconds) {
  const double sun = Telemetry::Sun(static_cast<double>(seconds));
  std::string line = TimeText(seconds);
  auto add = [&line](const std::string& value) { line += "," + value; };
  add(Number(20000 + serial));
  for (int sensor = 0; sensor < 6; ++sensor) {
    add(Number(std::max(0.0, 1000 * sun * std::fabs(std::sin(seconds / 40.0 + sensor)))));
  }
  const double angle = seconds / 90.0;
  // The axis amplitudes are 28, 19 and 35. The third axis turns three times slower, with a cycle
  // of about 1696 s against 565 s.
  const double field[3] = {28.0 * std::cos(angle), 19.0 * std::sin(angle),
                           35.0 * std::sin(angle / 3)};
  for (int axis = 0; axis < 3; ++axis) {
    add(Number(field[axis] + t.Noise(0.4), 2));
    add(Number(t.Noise(0.8), 2));  // the rate of turn about the same axis
    add(Number(t.Noise(0.2), 2));
  }
  add(Number(t.Pick(0, 3)));
  add(Number(t.Pick(0, 1)));
  return line;
}

}  // namespace

// Keeps Telemetry, which lives in the anonymous namespace, out of the header. Each LineMaker owns
// its own engine, so two makers with the same seed give the same lines for the same calls.
struct LineMaker::State {
  explicit State(uint32_t seed) : telemetry(seed) {}
  Telemetry telemetry;
};

LineMaker::LineMaker(uint32_t seed) : state_(std::make_unique<State>(seed)) {}
LineMaker::~LineMaker() = default;
const char* LineMaker::RealtimeHeader() { return kRealtimeHeader; }
std::string LineMaker::Realtime(int serial, long seconds) {
  return RealtimeLine(state_->telemetry, serial, seconds);
}
std::string LineMaker::Wod(int serial, long seconds) {
  return WodLine(state_->telemetry, serial, seconds);
}
std::string LineMaker::Hrd(int serial, long seconds) {
  return HrdLine(state_->telemetry, serial, seconds);
}
std::string LineMaker::TimeText(long seconds) { return samplegen::TimeText(seconds); }

namespace {

// Line i gets serial i and time kStartSeconds + i * step, so the three logs start at the same
// moment with steps of 12, 60 and 4 seconds. Binary mode keeps the CRLF endings unchanged. A count
// of 0 or less writes only the header. Returns false if the open or any write failed.
bool WriteLines(const std::string& path, int count, int step,
                std::string (*line)(Telemetry&, int, long), Telemetry& t,
                const char* header = nullptr) {
  std::ofstream out(path, std::ios::binary);
  if (header) out << header << "\r\n";
  for (int i = 0; i < count; ++i)
    out << line(t, i, kStartSeconds + static_cast<long>(i) * step) << "\r\n";
  return static_cast<bool>(out);
}

}  // namespace

std::string WriteLogSet(const LogSetOptions& options) {
  std::error_code error;  // a folder that cannot be made shows when its first file is written
  std::filesystem::create_directories(options.folder, error);
  // The three files share one engine, and the real-time lines draw from it first, so changing
  // frames also changes the WOD and HRD values.
  Telemetry t(options.seed);
  // With folder "out" and name "pass" this gives "out/pass_", and the files then become
  // out/pass_rt.log and so on.
  const std::string base = options.folder + "/" + options.name + "_";
  const bool written =
      WriteLines(base + "rt.log", options.frames, 12, RealtimeLine, t, kRealtimeHeader) &&
      WriteLines(base + "wo.log", options.wodLines, 60, WodLine, t) &&
      WriteLines(base + "hr.log", options.hrdLines, 4, HrdLine, t);
  // An empty string tells the caller that some file failed.
  return written ? base + "rt.log" : std::string();
}

}  // namespace samplegen
