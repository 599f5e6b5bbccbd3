#include "JsonStream.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "telemetry/CodePage.h"

namespace app {
namespace {

constexpr size_t kFlushAt = size_t{1} << 16;

// A byte that stands in a JSON text as it is: printable ASCII but the quote and the backslash.
bool Plain(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
}

// A value as Qt writes it inside a document: a one-element array's text without its brackets.
QByteArray ScalarText(const QJsonValue& value) {
  const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  return text.mid(1, text.size() - 2);
}

// A number as QJsonDocument writes it, into out (32 characters at least). Qt keeps a whole
// number of at most 2^53 as an integer, writes a value that is no finite number as null, and any
// other with its shortest digits, plain or with an exponent of two digits at least, whichever is
// shorter (plain on a tie). A document a number would take 0.5 us; a set has millions.
size_t NumberText(double value, char* out) {
  if (!std::isfinite(value)) return static_cast<size_t>(std::copy_n("null", 4, out) - out);
  constexpr double kLargestExact = 9007199254740992.0;  // 2^53
  if (value == std::trunc(value) && std::fabs(value) <= kLargestExact) {
    return static_cast<size_t>(std::to_chars(out, out + 32, static_cast<long long>(value)).ptr -
                               out);
  }
  char scientific[32];  // "-d.ddde-XXX": the shortest digits that read back as the value
  const char* end = std::to_chars(scientific, scientific + sizeof scientific, value,
                                  std::chars_format::scientific)
                        .ptr;
  const char* in = scientific;
  char* o = out;
  if (*in == '-') *o++ = *in++;
  char digits[20];
  int count = 0;
  for (; *in != 'e'; ++in) {
    if (*in != '.') digits[count++] = *in;
  }
  ++in;
  if (*in == '+') ++in;
  int exponent = 0;
  std::from_chars(in, end, exponent);
  const int magnitude = std::abs(exponent);
  const int point = exponent + 1;  // digits before the decimal point
  const int plainLength = point <= 0 ? 2 - point + count : point >= count ? point : count + 1;
  const int exponentLength = count + (count > 1 ? 1 : 0) + 2 + (magnitude < 100 ? 2 : 3);
  if (plainLength <= exponentLength) {
    if (point <= 0) {
      *o++ = '0';
      *o++ = '.';
      o = std::fill_n(o, -point, '0');
      o = std::copy_n(digits, count, o);
    } else if (point >= count) {
      o = std::copy_n(digits, count, o);
      o = std::fill_n(o, point - count, '0');
    } else {
      o = std::copy_n(digits, point, o);
      *o++ = '.';
      o = std::copy_n(digits + point, count - point, o);
    }
  } else {
    *o++ = digits[0];
    if (count > 1) {
      *o++ = '.';
      o = std::copy_n(digits + 1, count - 1, o);
    }
    *o++ = 'e';
    *o++ = exponent < 0 ? '-' : '+';
    if (magnitude < 10) *o++ = '0';
    o = std::to_chars(o, o + 4, magnitude).ptr;
  }
  return static_cast<size_t>(o - out);
}

}  // namespace

JsonStream::JsonStream(QIODevice& out, QJsonDocument::JsonFormat format)
    : out_(out), indented_(format == QJsonDocument::Indented) {
  buffer_.reserve(kFlushAt + 4096);
}

JsonStream::~JsonStream() { Flush(); }

void JsonStream::Put(std::string_view text) {
  buffer_.append(text);
  if (buffer_.size() >= kFlushAt) Flush();
}

bool JsonStream::Flush() {
  if (!buffer_.empty() && !failed_) {
    const auto size = static_cast<qint64>(buffer_.size());
    failed_ = out_.write(buffer_.data(), size) != size;
  }
  buffer_.clear();
  return !failed_;
}

void JsonStream::Indent(size_t depth) { buffer_.append(4 * depth, ' '); }

void JsonStream::BeforeValue() {
  if (std::exchange(afterKey_, false) || levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) Put(indented_ ? ",\n" : ",");
  level.empty = false;
  if (indented_) Indent(levels_.size());
}

JsonStream& JsonStream::Key(std::string_view key) {
  BeforeValue();
  Put("\"");
  Put(key);
  Put(indented_ ? "\": " : "\":");
  afterKey_ = true;
  return *this;
}

void JsonStream::Begin(bool object) {
  BeforeValue();
  Put(object ? "{" : "[");
  if (indented_) Put("\n");
  levels_.push_back({object});
}

void JsonStream::BeginObject() { Begin(true); }
void JsonStream::BeginArray() { Begin(false); }

void JsonStream::End() {
  const Level level = levels_.back();
  levels_.pop_back();
  if (indented_) {
    if (!level.empty) Put("\n");
    Indent(levels_.size());
  }
  Put(level.object ? "}" : "]");
  if (levels_.empty()) {
    if (indented_) Put("\n");
    Flush();
  }
}

void JsonStream::WriteValueText(QByteArray text) {
  BeforeValue();
  Put(std::string_view(text.constData(), static_cast<size_t>(text.size())));
}

void JsonStream::Value(const QJsonValue& value) {
  if (!value.isObject() && !value.isArray()) return WriteValueText(ScalarText(value));
  const QJsonDocument document =
      value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray());
  QByteArray text = document.toJson(indented_ ? QJsonDocument::Indented : QJsonDocument::Compact);
  if (indented_) {
    // A document ends its last line; a value inside one has its lines indented to its depth.
    text.chop(1);
    text.replace('\n', "\n" + QByteArray(static_cast<qsizetype>(4 * levels_.size()), ' '));
  }
  WriteValueText(std::move(text));
}

void JsonStream::Number(double value) {
  BeforeValue();
  char text[32];
  Put(std::string_view(text, NumberText(value, text)));
}

void JsonStream::LogText(std::string_view bytes) {
  if (std::all_of(bytes.begin(), bytes.end(), Plain)) {
    BeforeValue();
    buffer_ += '"';
    buffer_ += bytes;
    Put("\"");
    return;
  }
  WriteValueText(ScalarText(
      QString::fromStdString(telemetry::DecodeCodePage(telemetry::CodePage::Windows1252, bytes))));
}

}  // namespace app
