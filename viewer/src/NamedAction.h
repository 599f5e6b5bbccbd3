#pragma once

#include <QAction>
#include <QKeySequence>
#include <QMenu>

namespace viewer {

// A menu entry with the object name tests and scripts find it by, and its shortcut if any.
inline QAction* AddAction(QMenu* menu, const QString& text, const char* name,
                          const QKeySequence& shortcut = {}) {
  QAction* action = menu->addAction(text);
  action->setObjectName(name);
  action->setShortcut(shortcut);
  return action;
}

}  // namespace viewer
