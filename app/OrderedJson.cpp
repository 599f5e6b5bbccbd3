/*
 * Builds JSON text by hand so that an object's members come out in the order given; a QJsonObject
 * would sort its keys. Single values go through Qt's own writer, while numbers and the joining of
 * lists and objects are written here.
 */
#include "OrderedJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <charconv>
#include <cmath>

namespace app {

QByteArray JsonValue(const QJsonValue& value) {
  const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
  // The compact array is "[value]", so dropping its first and last byte leaves the value alone,
  // already escaped by Qt.
  return array.mid(1, array.size() - 2);
}

QByteArray JsonText(const std::string& text) { return JsonValue(QString::fromStdString(text)); }

QByteArray JsonNumber(int64_t value) { return QByteArray::number(static_cast<qlonglong>(value)); }

QByteArray JsonNumber(double value) {
  if (!std::isfinite(value)) return "null";
  char text[32];
  // With no format given, to_chars writes the shortest text that reads back as the same double,
  // such as 0.1 for 0.1. The longest such text fits well within 32 bytes.
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return QByteArray(text, static_cast<qsizetype>(end - text));
}

QByteArray JsonTexts(const std::vector<std::string>& texts) {
  QByteArray json = "[";
  for (const std::string& text : texts) json += (json.size() > 1 ? ", " : "") + JsonText(text);
  return json + "]";
}

QByteArray JsonObject(const JsonMembers& members) {
  QByteArray json = "{";
  for (const auto& [key, value] : members) {
    if (json.size() > 1) json += ", ";
    // The key is copied without escaping, and the value must already be JSON text.
    json += '"' + key + "\": " + value;
  }
  return json + "}";
}

}  // namespace app
