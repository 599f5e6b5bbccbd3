#include "viewer/AboutWindow.h"

#include <QGroupBox>
#include <QIcon>
#include <QLabel>

#include "WindowLayout.h"

namespace viewer {
namespace {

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
  setAttribute(Qt::WA_DeleteOnClose);
  setFixedSize(Twips(8205), Twips(4680));
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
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

  auto* frame = new QGroupBox(this);
  frame->setObjectName("Frame1");
  frame->setGeometry(TwipsRect(120, 1440, 3375, 615));
  QLabel* version = MakeLabel(frame, "Label2", VersionLine());
  version->setAlignment(Qt::AlignCenter);
  version->setGeometry(TwipsRect(120, 240, 3135, 255));

  QLabel* disclaimer = MakeLabel(
      this, "Disclaimer",
      "This program shows the telemetry your ground station received from Quolar-1. It is "
      "provided as it is, without warranty of any kind.");
  disclaimer->setWordWrap(true);
  disclaimer->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  disclaimer->setGeometry(TwipsRect(120, 2400, 3375, 1200));
}

}  // namespace viewer
