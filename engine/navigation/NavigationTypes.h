#pragma once
// Registers the navigation components (NavSurface, NavAgent, NavObstacle) and their enums.
// Safe to call more than once.

namespace bt {

void registerNavigationTypes();

} // namespace bt
