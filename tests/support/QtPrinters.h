#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <ostream>

// Qt values in failure messages as text, not as the bytes of their objects.
inline void PrintTo(const QString& text, std::ostream* out) {
  *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& texts, std::ostream* out) {
  *out << '{';
  for (qsizetype i = 0; i < texts.size(); ++i) {
    *out << (i ? ", " : "");
    PrintTo(texts[i], out);
  }
  *out << '}';
}
inline void PrintTo(const QColor& colour, std::ostream* out) {
  *out << "RGB(" << colour.red() << ", " << colour.green() << ", " << colour.blue() << ")";
}
