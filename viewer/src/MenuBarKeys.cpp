#include "MenuBarKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QShortcut>
#include <utility>

namespace viewer {

void OpenMenuBarOnF10(QMainWindow* window) {
  auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), window);
  QObject::connect(f10, &QShortcut::activated, window, [window] {
    // The menu bar watches its window for a lone Alt: an Alt pressed, then let go. Told the
    // same, it takes the keyboard as for Alt (and gives it back when it has it already).
    for (const auto& [type, modifiers] : {std::pair{QEvent::ShortcutOverride, Qt::AltModifier},
                                          std::pair{QEvent::KeyPress, Qt::AltModifier},
                                          std::pair{QEvent::KeyRelease, Qt::NoModifier}}) {
      QKeyEvent alt(type, Qt::Key_Alt, modifiers);
      QCoreApplication::sendEvent(window, &alt);
    }
  });
}

}  // namespace viewer
