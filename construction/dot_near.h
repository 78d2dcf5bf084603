#pragma once

#include "curves/plot_drawing.h"
#include "surface/user_scale.h"
#include "surface/zoomed_canvas.h"

#include <cstdint>
#include <optional>

namespace velmora::plot {

// The drawn dot of a run nearest to a place on the drawing, in device pixels, within reach
// pixels of the centre of its square: of dots that lie equally near, the one drawn last,
// which is the one seen. None when no dot is that near.
std::optional<std::uint64_t> drawnDotNear(const BlendRecord& run, const UserScale& scale, double px,
                                          double py, double reach, const ZoomView& view = {});

} // namespace velmora::plot
