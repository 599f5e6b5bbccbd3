#pragma once

class QMainWindow;

namespace viewer {

// F10 gives a window's menu bar the keyboard as a lone Alt does: its first title is marked, the
// arrows move along the titles and down the menus, Return triggers. The entries carry no
// access letters, so this is how the keyboard reaches every one of them.
void OpenMenuBarOnF10(QMainWindow* window);

}  // namespace viewer
