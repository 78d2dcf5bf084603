#pragma once

#include "explore/curve_track.h"
#include "surface/overlay.h"

#include <QString>

#include <cstdint>

namespace velmora::plot {

// How a blend run's dot is made, as the plot shows it over the drawing: its ellipse point,
// its parabola point, the point made between them, and the caption of its construction with
// whatever follows it (the play's speed). The walk, the play and the animation show the same.
Overlay constructionOverlay(const CurveTrack& run, std::uint64_t dot, const QString& after = {});

} // namespace velmora::plot
