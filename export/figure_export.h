#pragma once

#include "export/vector_sink.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QRgb>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

class QMimeData;
class QPainter;
class QPagedPaintDevice;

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

// The format a file name asks for by its extension (.png, .svg, .pdf, in any case); PNG
// for any other name.
FigureFormat formatFor(const QString& fileName);

// The file's bytes: the pixels as PNG (empty if they could not be encoded); the dots and
// lines as SVG or as a PDF of one page the size of the area on the screen.
QByteArray pngOf(const Figure& figure);
QByteArray svgOf(const Figure& figure);
QByteArray pdfOf(const Figure& figure);

// Paints the dots and lines (and the background) fitted into target with the drawing's
// aspect kept, centred: for the PDF and the printer.
void paintFigure(QPainter& painter, const Figure& figure, const QRectF& target);

// Prints the figure on one page of the device, fitted to the page; false if the device
// could not be opened for painting.
bool printFigure(const Figure& figure, QPagedPaintDevice& device);

// What the clipboard gets: the image (offered as image/png) and the SVG, whose elements
// come from elements() only when a program asks for the SVG, so that copying returns at once.
QMimeData* mimeDataOf(const Figure& figure, std::function<std::vector<VectorElement>()> elements);

// Writes the figure under fileName in the format its name asks for, to a temporary file
// in the same folder that takes the name only once it is complete. Empty on success,
// otherwise why it failed, in Italian, to follow "Impossibile salvare il file ...: ".
QString saveFigure(const Figure& figure, const QString& fileName);

// The message for a file that could not be saved.
QString saveFailedMessage(const QString& fileName, const QString& reason);

} // namespace velmora
