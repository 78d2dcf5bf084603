#pragma once

namespace velmora {

// The program's title: the caption of every message box and of the progress dialog, and the
// title of a saved figure that has none of its own.
inline constexpr char16_t kApplicationTitle[] = u"Bezier - Ellisse e Parabola";

} // namespace velmora
