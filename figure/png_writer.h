#pragma once

#include "figure/figure.h"

#include <QByteArray>
#include <QImage>

namespace velmora {

// The PNG's bytes: the figure's pixels as the file shows them; empty if they could not be
// encoded.
QByteArray pngOf(const Figure& figure, const FigureOptions& options = {});

// The pixels a PNG or the clipboard takes: the figure on the file's background, cropped,
// each pixel a square of options.scale pixels.
QImage imageOf(const Figure& figure, const FigureOptions& options = {});

} // namespace velmora
