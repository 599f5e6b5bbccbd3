#pragma once

namespace viewer {

// Application name, the fonts that stand in for MS Sans Serif, and the window grey.
void ConfigureApplication();

}  // namespace viewer
