#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace app {

// JSON written by hand where an object's keys keep the order the manual gives them (a
// QJsonObject sorts its keys).
QByteArray JsonValue(const QJsonValue& value);
QByteArray JsonText(const std::string& text);
QByteArray JsonNumber(int64_t value);
// The shortest text that reads back as the same double; null for NaN and infinities.
QByteArray JsonNumber(double value);
QByteArray JsonTexts(const std::vector<std::string>& texts);

using JsonMembers = std::vector<std::pair<QByteArray, QByteArray>>;
QByteArray JsonObject(const JsonMembers& members);

}  // namespace app
