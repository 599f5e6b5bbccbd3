#pragma once

#include <QString>

namespace document {

// The archive used when none is named: archive.sqlite in the user's data folder
// ($XDG_DATA_HOME/quolar-viewer/).
QString DefaultArchiveTarget();

}  // namespace document
