#pragma once

#include "figure/figure.h"
#include "figure/vector_sink.h"

#include <functional>
#include <vector>

class QMimeData;

namespace velmora {

// What the clipboard gets: the image on white at twice the screen's pixels (offered as
// image/png) and the SVG, whose elements come from elements() only when a program asks for
// the SVG, so that copying returns at once.
QMimeData* mimeDataOf(const Figure& figure, std::function<std::vector<VectorElement>()> elements);

} // namespace velmora
