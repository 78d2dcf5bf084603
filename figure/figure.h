#pragma once

#include "figure/vector_sink.h"

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>

#include <vector>

namespace velmora {

class Surface;

// What leaves the window when the user saves, copies or prints the drawing: the pixels of
// the drawing area as the screen shows them, and the same drawing as dots and lines, drawn
// again from the window's records into a vector sink when a file asks for them.
struct Figure {
    QImage pixels;                       // the backing image over the area, device pixels
    std::vector<VectorElement> elements; // in the order drawn
    qreal devicePixelRatio = 1.0;
    QRgb background = 0xffffffff;

    QSize deviceSize() const { return pixels.size(); }
};

// The figure of a surface as it is now: its pixels, and the elements the sink holds.
Figure figureOf(const Surface& surface, const VectorSink& sink);
Figure figureOf(const Surface& surface);

enum class FigureFormat { Png, Svg, Pdf };

// How a figure leaves the program, as the save dialog offers it.
struct FigureOptions {
    // The files show the figure on white, or (PNG and SVG) on nothing; the screen keeps
    // the window's own background. What the drawing painted in that background colour
    // (erasing) is painted as the file's background too.
    enum class Background { White, Transparent };
    Background background = Background::White;
    // The PNG at 1, 2 or 4 times the screen's pixels.
    int scale = 1;
    // Every format cropped to the drawn elements with a small margin.
    bool crop = false;
    // The figure's title ("Grafico", "Calibrazione") and its spoken description: the SVG's
    // <title> and <desc>, the PDF's Title and Subject, the PNG's Title and Description.
    QString title;
    QString description;
};

// The format a file name asks for by its extension (.png, .svg, .pdf, in any case); PNG
// for any other name.
FigureFormat formatFor(const QString& fileName);

} // namespace velmora

// What the writers of the files share: the area a file shows and its title.
namespace velmora::figure {

// A cropped file keeps this many device pixels around what is drawn.
inline constexpr int kCropMargin = 8;

// The area of a figure of size device pixels that a file shows: all of it, or, cropped,
// what is drawn (drawn) with the margin, within the figure; all of it when nothing is drawn.
QRect fileArea(QSize size, const QRect& drawn, const FigureOptions& options);

// The file's title: the one given, else the program's.
QString titleOf(const FigureOptions& options);

} // namespace velmora::figure
