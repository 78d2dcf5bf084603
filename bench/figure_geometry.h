#pragma once

namespace velmora::bench {

// The calibration figure's geometry alone, twice as an update draws it: every point
// computed, nothing written. In a file of its own, compiled as the window's figure loop is.
void figureGeometryTwice();

} // namespace velmora::bench
