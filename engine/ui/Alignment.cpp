/*
 * Turns the nine-way alignment into one fraction per axis, grouping the values by column for x and
 * by row for y.
 */
#include "engine/ui/Alignment.h"

namespace bt {

float alignmentX(Alignment a) {
    switch (a) {
    case Alignment::UpperLeft:
    case Alignment::MiddleLeft:
    case Alignment::LowerLeft: return 0.0f;
    case Alignment::UpperCenter:
    case Alignment::MiddleCenter:
    case Alignment::LowerCenter: return 0.5f;
    // The Right column ends up here, so UpperRight gives x = 1.
    default: return 1.0f;
    }
}

float alignmentY(Alignment a) {
    switch (a) {
    case Alignment::UpperLeft:
    case Alignment::UpperCenter:
    case Alignment::UpperRight: return 1.0f;
    case Alignment::MiddleLeft:
    case Alignment::MiddleCenter:
    case Alignment::MiddleRight: return 0.5f;
    default: return 0.0f;
    }
}

} // namespace bt
