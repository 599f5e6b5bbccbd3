// Draws the program's icon (64 x 64) and the About window's picture (300 x 220): a small cube
// satellite with solar panels and whip antennas. Run it to regenerate resources/*.png; with
// --icons FOLDER NAME it draws the icon at every size a desktop's hicolor theme asks for instead.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// The cube seen from above a corner, with its whip antennas and a solar cell grid on each face.
void DrawSatellite(QPainter& p, QPointF centre, double size) {
  const double s = size;
  const QPointF top(centre.x(), centre.y() - 0.55 * s);
  const QPointF left(centre.x() - 0.5 * s, centre.y() - 0.27 * s);
  const QPointF right(centre.x() + 0.5 * s, centre.y() - 0.27 * s);
  const QPointF middle(centre.x(), centre.y());
  const QPointF down(0, 0.6 * s);

  p.setPen(QPen(QColor(90, 90, 90), std::max(1.0, s / 60), Qt::SolidLine, Qt::RoundCap));
  const QPointF tips[] = {{-0.95, -0.05}, {0.95, -0.1}, {-0.55, 0.85}, {0.75, 0.75}};
  const QPointF roots[] = {left + down * 0.3, right + down * 0.2, left + down, right + down * 0.9};
  for (int i = 0; i < 4; ++i) {
    p.drawLine(roots[i], centre + QPointF(tips[i].x() * s, tips[i].y() * s));
  }

  const auto face = [&p](const QPolygonF& shape, QColor from, QColor to) {
    QLinearGradient gradient(shape.boundingRect().topLeft(), shape.boundingRect().bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    p.setBrush(gradient);
    p.setPen(QPen(QColor(40, 40, 50), 1));
    p.drawPolygon(shape);
  };
  face(QPolygonF{top, right, middle, left}, QColor(200, 205, 215), QColor(150, 155, 165));
  face(QPolygonF{left, middle, middle + down, left + down}, QColor(30, 50, 120),
       QColor(20, 30, 80));
  face(QPolygonF{middle, right, right + down, middle + down}, QColor(40, 70, 150),
       QColor(25, 40, 100));

  p.setPen(QPen(QColor(160, 180, 230, 150), 1));
  for (int i = 1; i < 3; ++i) {
    const double t = i / 3.0;
    p.drawLine(left + (middle - left) * t, left + down + (middle - left) * t);
    p.drawLine(left + down * t, middle + down * t);
    p.drawLine(middle + (right - middle) * t, middle + down + (right - middle) * t);
    p.drawLine(middle + down * t, right + down * t);
  }
}

// Drawn anew at each size rather than scaled, so small icons keep sharp edges.
QImage Icon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const double scale = size / 64.0;
  DrawSatellite(p, QPointF(32 * scale, 30 * scale), 44 * scale);
  return image;
}

// FOLDER/hicolor/NxN/apps/NAME.png for each size.
bool WriteIconTheme(const QString& folder, const QString& name) {
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    const QString sizeFolder = QString("%1/hicolor/%2x%2/apps").arg(folder).arg(size);
    if (!QDir().mkpath(sizeFolder) || !Icon(size).save(sizeFolder + "/" + name + ".png")) {
      return false;
    }
  }
  return true;
}

QImage Picture() {
  QImage image(300, 220, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, 220);
  sky.setColorAt(0, QColor(8, 12, 40));
  sky.setColorAt(1, QColor(25, 40, 90));
  p.fillRect(image.rect(), sky);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(60, 120, 200));
  p.drawEllipse(QPointF(150, 520), 380, 340);  // the Earth's limb
  p.setBrush(QColor(255, 255, 255, 200));
  const QPointF stars[] = {{20, 30},  {60, 90},   {250, 25}, {280, 120}, {200, 60}, {35, 150},
                           {120, 20}, {270, 170}, {90, 50},  {230, 100}, {15, 100}, {160, 40}};
  for (const QPointF& star : stars) p.drawEllipse(star, 1.2, 1.2);
  DrawSatellite(p, QPointF(150, 110), 120);
  return image;
}

}  // namespace

int main(int argc, char* argv[]) {
  QGuiApplication app(argc, argv);
  const QStringList arguments = QGuiApplication::arguments();
  if (arguments.size() == 4 && arguments[1] == "--icons") {
    if (WriteIconTheme(arguments[2], arguments[3])) return 0;
    std::fprintf(stderr, "quolar-artwork: cannot write icons into %s\n",
                 qUtf8Printable(arguments[2]));
    return 1;
  }
  const QString folder = arguments.size() > 1 ? arguments[1] : QStringLiteral(".");
  const bool written =
      Icon(64).save(folder + "/icon.png") && Picture().save(folder + "/satellite.png");
  if (!written)
    std::fprintf(stderr, "quolar-artwork: cannot write into %s\n", qUtf8Printable(folder));
  return written ? 0 : 1;
}
