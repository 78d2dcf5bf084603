#pragma once

#include "shell/value_cell.h"

#include <QString>

#include <array>
#include <cstdint>

namespace velmora {

// The values the windows hand on to one another, and nothing else of theirs: the
// calibration writes Incr, the entry writes the six constants and puts the colour index
// back, and the plot reads them all and advances the colour index after each curve.
struct SharedValues {
    // The height-to-width ratio of the user scale; 0 until the calibration first opens.
    double Incr = 0.0;
    // The six constants as the last "AVANTI" read them: the ellipse's semi-axes, the
    // parabola's p, and BETA0, BETA1, BETAn.
    ValueCell VALa, VALb, VALc, ALFA0, ALFA1, ALFAn;
    // The same six as they were typed, which a lesson keeps beside the numbers.
    std::array<QString, 6> typed;
    // The colour index of the curves drawn next.
    std::int16_t Miocolor = 0;
};

} // namespace velmora
