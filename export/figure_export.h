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

// The file's bytes: the pixels as PNG (empty if they could not be encoded); the dots and
// lines as SVG, or as a PDF of one A4 page (on its side for a figure wider than tall) with
// the figure fitted within its margins.
QByteArray pngOf(const Figure& figure, const FigureOptions& options = {});
QByteArray svgOf(const Figure& figure, const FigureOptions& options = {});
QByteArray pdfOf(const Figure& figure, const FigureOptions& options = {});

// The pixels a PNG or the clipboard takes: the figure on the file's background, cropped,
// each pixel a square of options.scale pixels.
QImage imageOf(const Figure& figure, const FigureOptions& options = {});

// Where the saved PDF puts an area of so many device pixels on its A4 page, in points
// from the page's top left corner: within margins of 15 mm, its aspect kept, centred, and
// a whole number of the area's pixels from the page's edges, so that rendered with its
// pixels the screen's size they fall on whole pixels.
QRectF pdfPageArea(QSize area);

// Paints the dots and lines (and the file's background) fitted into target with the
// drawing's aspect kept, centred: for the PDF and the printer.
void paintFigure(QPainter& painter, const Figure& figure, const QRectF& target,
                 const FigureOptions& options = {});

// Prints the figure on one page of the device, fitted to the page; false if the device
// could not be opened for painting.
bool printFigure(const Figure& figure, QPagedPaintDevice& device,
                 const FigureOptions& options = {});

// What the clipboard gets: the image on white at twice the screen's pixels (offered as
// image/png) and the SVG, whose elements come from elements() only when a program asks for
// the SVG, so that copying returns at once.
QMimeData* mimeDataOf(const Figure& figure, std::function<std::vector<VectorElement>()> elements);

// Writes the figure under fileName in the format its name asks for, to a temporary file
// in the same folder that takes the name only once it is complete. Empty on success,
// otherwise why it failed, in Italian, to follow "Impossibile salvare il file ...: ".
QString saveFigure(const Figure& figure, const QString& fileName,
                   const FigureOptions& options = {});

// The message for a file that could not be saved.
QString saveFailedMessage(const QString& fileName, const QString& reason);

// What is told once a file is saved: its name and the name of its folder, "Immagine
// salvata: grafico.png nella cartella Immagini"; the home folder is the personal one, and
// a folder without a name of its own (the disk's root) is told by its path.
QString savedMessage(const QString& fileName);

} // namespace velmora
