#pragma once

namespace bt {

// How hard an agent works at steering around the agents near it: None only keeps agents apart
// once they touch; Low to High sample more candidate velocities each frame, at more cost.
enum class NavAvoidance { None, Low, Medium, Good, High };

} // namespace bt
