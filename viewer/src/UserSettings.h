#pragma once

#include <QSettings>
#include <memory>

namespace viewer {

// What the window remembers from one run to the next, in one INI file of the user's
// (~/.config/Quolar-1/quolar-viewer.ini); tests point the user scope elsewhere.
inline std::unique_ptr<QSettings> UserSettings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Quolar-1",
                                     "quolar-viewer");
}

}  // namespace viewer
