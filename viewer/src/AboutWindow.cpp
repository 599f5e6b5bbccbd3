/*
 * Builds the program's About window: a fixed-size white window laid out in twips, with a title, a
 * picture, a framed version line, a disclaimer and a grey licence footer. ProgramIcon gives the
 * window its icon from the resources and VersionLine the framed text. The window deletes itself
 * once closed, and Esc closes it.
 */
#include "viewer/AboutWindow.h"

#include <QIcon>
#include <QLabel>
#include <QShortcut>

#include "FilledGroupBox.h"
#include "WindowLayout.h"

namespace viewer {
namespace {

// Parents the label to the given widget, so Qt deletes it with that widget, and sets its object
// name.
QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

QIcon ProgramIcon() { return QIcon(":/icon.png"); }

QString AboutWindow::VersionLine() {
  return QStringLiteral("Version ") + "0.5.1" + "    (" + "02 Mar 2017" + ")";
}

AboutWindow::AboutWindow() {
  setObjectName("Form2");
  setWindowTitle("Info");
  setWindowIcon(ProgramIcon());
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // Closing deletes the window, so a caller must create it with new and not touch the pointer
  // after it closes.
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(Twips(8205), Twips(4680));
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  // The white palette only shows because of the auto-filled background on the next line.
  setPalette(white);
  setAutoFillBackground(true);

  QLabel* title = MakeLabel(this, "Label1", "Quolar-1 Telemetry Decoder");
  QFont titleFont = title->font();
  titleFont.setPointSizeF(13.5);
  title->setFont(titleFont);
  title->setGeometry(TwipsRect(120, 120, 5895, 375));

  QLabel* picture = MakeLabel(this, "Image1", {});
  picture->setPixmap(QPixmap(":/satellite.png"));
  picture->setGeometry(TwipsRect(3720, 0, 4500, 3300));
  picture->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  auto* frame = new FilledGroupBox(this);
  frame->setObjectName("Frame1");
  frame->setGeometry(TwipsRect(120, 1440, 3375, 615));
  // The label is a child of the frame, so its geometry is measured from the frame's corner.
  QLabel* version = MakeLabel(frame, "Label2", VersionLine());
  version->setAlignment(Qt::AlignCenter);
  version->setGeometry(TwipsRect(120, 240, 3135, 255));

  QLabel* disclaimer = MakeLabel(
      this, "Disclaimer",
      "This program shows the telemetry your ground station received from Quolar-1. It is "
      "provided as it is, without warranty of any kind.");
  disclaimer->setWordWrap(true);
  disclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  disclaimer->setGeometry(TwipsRect(120, 2280, 3375, 1020));

  // A footer from the picture down to the window's edge, on the window's white: how the program
  // may be shared and what it is made of, in grey.
  QLabel* licence = MakeLabel(
      this, "Licence",
      "Free software under the GNU General Public License, version 3 or later. Built with Qt; "
      "charts drawn with QCustomPlot. Esc closes this window.");
  licence->setWordWrap(true);
  licence->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  licence->setContentsMargins(8, 0, 8, 0);
  QPalette footer = licence->palette();
  footer.setColor(QPalette::WindowText, QColor(96, 96, 96));
  licence->setPalette(footer);
  // Begins at 3300 twips, where the picture ends (0 + 3300), and runs to 3300 + 1380 = 4680, the
  // window's full height and width.
  licence->setGeometry(TwipsRect(0, 3300, 8205, 1380));

  auto* close = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(close, &QShortcut::activated, this, &QWidget::close);
}

}  // namespace viewer
