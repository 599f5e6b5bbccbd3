#pragma once

#include <QWidget>

class QLabel;

namespace viewer {

// "Info": title, version line, a disclaimer and the satellite picture. A window of its own,
// without owner and not modal.
class AboutWindow : public QWidget {
 public:
  AboutWindow();
  static QString VersionLine();
};

// The program's icon, shared by both windows.
QIcon ProgramIcon();

}  // namespace viewer
