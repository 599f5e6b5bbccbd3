#pragma once

#include <QJsonDocument>
#include <QJsonValue>
#include <string>
#include <string_view>
#include <vector>

class QIODevice;

namespace app {

// Writes one JSON document piece by piece, in the layout QJsonDocument::toJson gives it
// (indented or compact), so that a document too large to hold as a QJsonObject comes out byte for
// byte as QJsonDocument would write it. Values are written by Qt's JSON classes, but for the
// plain pieces (layout, keys, texts without a character JSON escapes), copied as they are, and
// numbers, which a large set has by the million (written by Qt's rules; a test compares).
class JsonStream {
 public:
  JsonStream(QIODevice& out, QJsonDocument::JsonFormat format);
  ~JsonStream();
  JsonStream(const JsonStream&) = delete;
  JsonStream& operator=(const JsonStream&) = delete;

  // Objects and arrays, nested as they are begun; the document is one of them.
  void BeginObject();
  void BeginArray();
  void End();
  // The next member of an object: its key, a plain ASCII text the program chose, then its value.
  JsonStream& Key(std::string_view key);

  void Value(const QJsonValue& value);
  void Number(double value);
  // A text of a log: single bytes of the Western code page (Windows-1252).
  void LogText(std::string_view bytes);

  // Writes what is buffered; false once the device has refused anything.
  bool Flush();

 private:
  struct Level {
    bool object;
    bool empty = true;
  };
  void BeforeValue();
  void Begin(bool object);
  void Indent(size_t depth);
  void WriteValueText(QByteArray text);
  void Put(std::string_view text);

  QIODevice& out_;
  const bool indented_;
  std::vector<Level> levels_;
  bool afterKey_ = false;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace app
