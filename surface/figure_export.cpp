#include "surface/figure_export.h"

#include "surface/dialogs.h"
#include "surface/surface.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QStorageInfo>
#include <QtMath>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace velmora {

namespace {

// Positions are held in quarters of a device pixel; the files keep them so, as whole
// numbers, under one scale.
constexpr int kQuarters = 4;

// How the raster code writes a dotted line: two units of the pen on, two off, counted
// along the line's major axis from the image's edge, so a dot of the line falls on the
// same pixels whatever its ends. The files cut the line with stripes across that axis,
// which gives the same dots however the line runs.
struct Stripes {
    int pen;
    bool acrossX; // stripes across x, for lines that run more along x than along y
    bool operator==(const Stripes&) const = default;
};

// The pixel a position in quarters lies in.
int pixelOf(std::int32_t quarters)
{
    return quarters >= 0 ? quarters / kQuarters : -((kQuarters - 1 - quarters) / kQuarters);
}

bool runsAlongX(const VectorElement& line)
{
    // As the raster code decides it, on the pixels of the two ends.
    return std::abs(pixelOf(line.x2) - pixelOf(line.x1)) >=
           std::abs(pixelOf(line.y2) - pixelOf(line.y1));
}

// What one path of a file draws: dots of one pen, or lines of one pen and style, in one
// colour.
struct Style {
    VectorElement::Kind kind;
    QRgb colour;
    int pen;
    bool dotted;
    bool acrossX;
    bool operator==(const Style&) const = default;
};

Style styleOf(const VectorElement& e)
{
    const bool line = e.kind == VectorElement::Kind::Line;
    return {e.kind, e.colour & 0xffffffu, e.pen, line && e.dotted,
            line && e.dotted && runsAlongX(e)};
}

// An element's shape in device pixels, to tell whether two may touch: a dot's centre and
// half its side, a line's ends and half its width; and a box around what it paints, with
// a margin for the smoothing of edges.
struct Shape {
    QPointF a, b;
    double half;
    bool dot;
    QRectF box;
};

constexpr double kTouchMargin = 1.5;

Shape shapeOf(const VectorElement& e)
{
    const QPointF a(VectorElement::pixels(e.x1), VectorElement::pixels(e.y1));
    const QPointF b(VectorElement::pixels(e.x2), VectorElement::pixels(e.y2));
    const double half = e.pen / 2.0;
    // A line's square end reaches half its width past the end.
    const double reach = (e.kind == VectorElement::Kind::Dot ? half : 2 * half) + kTouchMargin;
    const QRectF box = QRectF(a, b).normalized().adjusted(-reach, -reach, reach, reach);
    return {a, b, half, e.kind == VectorElement::Kind::Dot, box};
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    const double t =
        length2 > 0 ? std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0) : 0.0;
    const QPointF nearest = a + t * d;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

double cross(QPointF o, QPointF a, QPointF b)
{
    return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
}

double segmentDistance(QPointF a1, QPointF b1, QPointF a2, QPointF b2)
{
    const double d1 = cross(a2, b2, a1);
    const double d2 = cross(a2, b2, b1);
    const double d3 = cross(a1, b1, a2);
    const double d4 = cross(a1, b1, b2);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return 0;
    return std::min({distanceToSegment(a1, a2, b2), distanceToSegment(b1, a2, b2),
                     distanceToSegment(a2, a1, b1), distanceToSegment(b2, a1, b1)});
}

// Whether what the two paint may share a pixel, erring towards yes.
bool mayTouch(const Shape& s, const Shape& t)
{
    if (!s.box.intersects(t.box))
        return false;
    if (s.dot && t.dot)
        return true; // the boxes are the squares with the margin
    // A dot's square lies within its half diagonal of the centre; a line's paint within
    // its half width of the line, and half a width more at a square end.
    const double reachS = s.dot ? s.half * M_SQRT2 : 2 * s.half;
    const double reachT = t.dot ? t.half * M_SQRT2 : 2 * t.half;
    const double apart = s.dot   ? distanceToSegment(s.a, t.a, t.b)
                         : t.dot ? distanceToSegment(t.a, s.a, s.b)
                                 : segmentDistance(s.a, s.b, t.a, t.b);
    return apart < reachS + reachT + kTouchMargin;
}

// The elements as paths of one style each, painted in order. An element joins the latest
// path of its style when it touches nothing painted after that path, since it then looks
// the same painted there: the dots of a blend run and its level lines, which take turns,
// so become a few paths rather than one for every five dots. How far back an element may
// go is bounded, so that grouping stays quick.
struct Layer {
    Style style;
    std::vector<std::uint32_t> items;
    QRectF box;
};

std::vector<Layer> layersOf(const std::vector<VectorElement>& elements)
{
    constexpr std::size_t kPassedAtMost = 64;
    std::vector<Layer> layers;
    std::vector<Shape> shapes;
    shapes.reserve(elements.size());
    for (const VectorElement& e : elements)
        shapes.push_back(shapeOf(e));
    for (std::uint32_t i = 0; i < elements.size(); ++i) {
        const Style style = styleOf(elements[i]);
        const Shape& shape = shapes[i];
        std::ptrdiff_t target = -1;
        std::size_t passed = 0;
        for (std::ptrdiff_t j = std::ptrdiff_t(layers.size()) - 1; j >= 0; --j) {
            const Layer& layer = layers[std::size_t(j)];
            if (layer.style == style) {
                target = j;
                break;
            }
            passed += layer.items.size();
            if (passed > kPassedAtMost)
                break;
            bool touches = false;
            if (layer.box.intersects(shape.box))
                for (std::uint32_t item : layer.items)
                    if (mayTouch(shape, shapes[item])) {
                        touches = true;
                        break;
                    }
            if (touches)
                break;
        }
        if (target < 0) {
            layers.push_back(Layer{style, {}, QRectF()});
            target = std::ptrdiff_t(layers.size()) - 1;
        }
        Layer& layer = layers[std::size_t(target)];
        layer.items.push_back(i);
        layer.box = layer.box.isNull() ? shape.box : layer.box.united(shape.box);
    }
    return layers;
}

// The dots of a dotted line along its major axis, in quarters: on from start for on, every
// period. The raster code takes two units of the pen on and two off, by the position of
// the line's pixel along that axis; each pixel of the line bears its pen's square, set
// half a pen before it, so the two units' ink runs three pens less a pixel.
struct Dots {
    int period, on, shift;
};

Dots dotsOf(int pen)
{
    return {4 * pen * kQuarters, (3 * pen - 1) * kQuarters, pen / 2 * kQuarters};
}

// A dotted line from where the ink of its first dot begins to where that of its last
// ends, along its major axis, in quarters; nothing when no dot of it is drawn. The raster
// code sets a dot on the pixels of the line whose unit of the pen is on; each pixel's
// square begins half a pen before it.
std::optional<QLineF> dottedExtent(const VectorElement& e)
{
    const bool alongX = runsAlongX(e);
    const int from = pixelOf(alongX ? e.x1 : e.y1);
    const int to = pixelOf(alongX ? e.x2 : e.y2);
    const int low = std::min(from, to);
    const int high = std::max(from, to);
    const auto on = [&](int i) {
        const int unit = i >= 0 ? i / e.pen : -((e.pen - 1 - i) / e.pen);
        return (unit & 3) < 2;
    };
    // The first and the last pixel that bear a dot: within two units of the pen of the ends.
    int first = low;
    while (first <= high && !on(first))
        ++first;
    int last = high;
    while (last >= first && !on(last))
        --last;
    if (first > high)
        return std::nullopt;
    const int half = e.pen / 2;
    const double begin = double(first - half) * kQuarters;
    const double end = double(last - half + e.pen) * kQuarters;
    const QLineF line(e.x1, e.y1, e.x2, e.y2);
    const double a = alongX ? line.x1() : line.y1();
    const double b = alongX ? line.x2() : line.y2();
    if (a == b) {
        // A line of no length: one pixel's dot, across x.
        const double y = alongX ? line.y1() : line.x1();
        return alongX ? QLineF(begin, y, end, y) : QLineF(y, begin, y, end);
    }
    const auto at = [&](double m) { return line.pointAt((m - a) / (b - a)); };
    return a < b ? QLineF(at(begin), at(end)) : QLineF(at(end), at(begin));
}

// The stripes' on spans along one axis, in quarters: [start, start + on) every period,
// from before the view's edge to past its end.
template <class Span> void forEachStripe(const Stripes& s, int extent, Span&& span)
{
    const auto [period, on, shift] = dotsOf(s.pen);
    const int end = (extent + s.pen + 2) * kQuarters;
    for (int start = -period - shift; start < end; start += period)
        span(start, on);
}

QByteArray colourName(QRgb colour)
{
    return QColor(colour).name(QColor::HexRgb).toLatin1();
}

// The clip path's name for stripes of a pen and a direction.
QByteArray stripesId(const Stripes& s)
{
    return (s.acrossX ? "sx" : "sy") + QByteArray::number(s.pen);
}

} // namespace

Figure figureOf(const Surface& surface)
{
    Figure figure;
    const QImage image = surface.image();
    const qreal dpr = surface.devicePixelRatio();
    const QSize area = surface.areaSize();
    // The image may be larger than the area (it keeps its size when the window shrinks):
    // what leaves is what the area shows.
    const QSize device =
        QSize(qCeil(area.width() * dpr), qCeil(area.height() * dpr)).boundedTo(image.size());
    figure.pixels = device == image.size() ? image : image.copy(QRect(QPoint(0, 0), device));
    figure.devicePixelRatio = dpr;
    figure.background = surface.background();
    figure.elements = surface.vectorCopy().elements();
    return figure;
}

FigureFormat formatFor(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("svg"))
        return FigureFormat::Svg;
    if (suffix == QLatin1String("pdf"))
        return FigureFormat::Pdf;
    return FigureFormat::Png;
}

QByteArray pngOf(const Figure& figure)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    figure.pixels.save(&buffer, "PNG");
    return bytes;
}

QByteArray svgOf(const Figure& figure)
{
    const int width = figure.deviceSize().width();
    const int height = figure.deviceSize().height();
    const QSizeF logical = QSizeF(figure.deviceSize()) / figure.devicePixelRatio;
    QByteArray out;
    out.reserve(qsizetype(figure.elements.size()) * 12 + 65536);
    const auto number = [&](qint64 n) { out += QByteArray::number(n); };

    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    out += QByteArray::number(logical.width(), 'g', 8) + "px\" height=\"";
    out += QByteArray::number(logical.height(), 'g', 8) + "px\" viewBox=\"0 0 ";
    number(width);
    out += ' ';
    number(height);
    out += "\">\n<title>";
    out += QString::fromUtf16(kApplicationTitle).toHtmlEscaped().toUtf8();
    out += "</title>\n";

    // The stripes that cut the dotted lines into their dots, one set for each pen and
    // direction in use.
    std::vector<Stripes> used;
    for (const VectorElement& e : figure.elements)
        if (e.kind == VectorElement::Kind::Line && e.dotted) {
            const Stripes s{e.pen, runsAlongX(e)};
            if (std::find(used.begin(), used.end(), s) == used.end())
                used.push_back(s);
        }
    if (!used.empty()) {
        out += "<defs>\n";
        for (const Stripes& s : used) {
            out +=
                "<clipPath id=\"" + stripesId(s) + "\" clipPathUnits=\"userSpaceOnUse\"><path d=\"";
            const int across = (s.acrossX ? height : width) + 2 * (s.pen + 2);
            const int from = -(s.pen + 2) * kQuarters;
            // A stripe is a rectangle: on along the line's major axis, across the view
            // the other way.
            const char along = s.acrossX ? 'h' : 'v';
            const char over = s.acrossX ? 'v' : 'h';
            forEachStripe(s, s.acrossX ? width : height, [&](int start, int on) {
                out += 'M';
                number(s.acrossX ? start : from);
                out += ' ';
                number(s.acrossX ? from : start);
                out += along;
                number(on);
                out += over;
                number(across * kQuarters);
                out += along;
                number(-on);
                out += 'z';
            });
            out += "\"/></clipPath>\n";
        }
        out += "</defs>\n";
    }

    // Each style of path a class of its own: the paths of a long run take turns between
    // the blend curve's dots and its level lines, and name their style in a few letters.
    const std::vector<VectorElement>& elements = figure.elements;
    const std::vector<Layer> layers = layersOf(elements);
    std::vector<Style> styles;
    for (const Layer& layer : layers)
        if (std::find(styles.begin(), styles.end(), layer.style) == styles.end())
            styles.push_back(layer.style);
    const auto className = [](std::size_t index) {
        QByteArray name;
        do {
            name.prepend(char('a' + index % 26));
            index /= 26;
        } while (index-- > 0);
        return name;
    };
    out += "<style>\n";
    for (std::size_t k = 0; k < styles.size(); ++k) {
        const Style& style = styles[k];
        out += '.' + className(k) + "{stroke:" + colourName(style.colour) + ";stroke-width:";
        number(style.pen * kQuarters);
        // A solid line reaches half its pen past each end, as the pixels of its ends do; a
        // dotted one runs from its first dot to its last and is cut by its stripes.
        if (style.kind == VectorElement::Kind::Line)
            out += style.dotted ? ";clip-path:url(#" + stripesId({style.pen, style.acrossX}) + ')'
                                : QByteArray(";stroke-linecap:square");
        out += "}\n";
    }
    out += "</style>\n";

    out += "<rect width=\"";
    number(width);
    out += "\" height=\"";
    number(height);
    out += "\" fill=\"" + colourName(figure.background) + "\"/>\n";
    out += "<g transform=\"scale(0.25)\" fill=\"none\">\n";

    for (const Layer& layer : layers) {
        const Style& style = layer.style;
        const int stroke = style.pen * kQuarters;
        out += "<path class=\"" +
               className(
                   std::size_t(std::find(styles.begin(), styles.end(), style) - styles.begin())) +
               "\" d=\"";
        if (style.kind == VectorElement::Kind::Dot) {
            // A dot is its pen's square: a stroke as wide as the pen, as long as the pen,
            // through its centre. Each one moves on from the end of the one before.
            qint64 atX = 0;
            qint64 atY = 0;
            bool first = true;
            for (std::uint32_t i : layer.items) {
                const qint64 x = qint64(elements[i].x1) - stroke / 2;
                const qint64 y = elements[i].y1;
                out += first ? 'M' : 'm';
                number(first ? x : x - atX);
                out += ' ';
                number(first ? y : y - atY);
                out += 'h';
                number(stroke);
                atX = x + stroke;
                atY = y;
                first = false;
            }
        } else {
            for (std::uint32_t i : layer.items) {
                const VectorElement& e = elements[i];
                if (!style.dotted) {
                    out += 'M';
                    number(e.x1);
                    out += ' ';
                    number(e.y1);
                    out += 'l';
                    number(qint64(e.x2) - e.x1);
                    out += ' ';
                    number(qint64(e.y2) - e.y1);
                    continue;
                }
                const std::optional<QLineF> extent = dottedExtent(e);
                if (!extent)
                    continue;
                // Its ends to the nearest quarter: along the line they are whole pixels.
                const auto x1 = qint64(std::lround(extent->x1()));
                const auto y1 = qint64(std::lround(extent->y1()));
                out += 'M';
                number(x1);
                out += ' ';
                number(y1);
                out += 'l';
                number(qint64(std::lround(extent->x2())) - x1);
                out += ' ';
                number(qint64(std::lround(extent->y2())) - y1);
            }
        }
        out += "\"/>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}

namespace {

// A dotted line for a painter in quarters, from the first of its dots to the end of the
// last, and its pen, whose dashes fall where the raster code sets the dots (see dotsOf),
// as lengths along the line.
std::pair<QLineF, QPen> dashedLine(const QLineF& line, bool alongX, int penWidth,
                                   const QColor& colour)
{
    const double width = penWidth * kQuarters;
    const double major = std::abs(alongX ? line.dx() : line.dy());
    // Along the line, a unit of the major axis is this long.
    const double stretch = major > 0 ? line.length() / major : 1;
    const auto [period, on, shift] = dotsOf(penWidth);
    const double start = (alongX ? line.x1() : line.y1()) + shift;
    const bool forwards = (alongX ? line.dx() : line.dy()) >= 0;
    // How far into the pattern the line starts, in units of the major axis.
    const double into =
        std::fmod(std::fmod(forwards ? start : on - start, period) + period, period);
    // The dash pattern and its offset count in widths of the pen.
    QPen pen(colour, width, Qt::CustomDashLine, Qt::FlatCap);
    pen.setDashPattern({on * stretch / width, (period - on) * stretch / width});
    pen.setDashOffset(into * stretch / width);
    return {line, pen};
}

} // namespace

void paintFigure(QPainter& painter, const Figure& figure, const QRectF& target)
{
    const QSizeF device(figure.deviceSize());
    if (device.isEmpty() || target.isEmpty())
        return;
    const double scale =
        std::min(target.width() / device.width(), target.height() / device.height());
    const QSizeF fitted = device * scale;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.center() - QPointF(fitted.width() / 2, fitted.height() / 2));
    painter.scale(scale / kQuarters, scale / kQuarters);
    const QRectF view(0, 0, device.width() * kQuarters, device.height() * kQuarters);
    painter.setClipRect(view);
    painter.fillRect(view, QColor(figure.background));

    const std::vector<VectorElement>& elements = figure.elements;
    std::vector<QRectF> rects;
    std::vector<QLineF> lines;
    for (const Layer& layer : layersOf(elements)) {
        const Style& style = layer.style;
        const double pen = style.pen * kQuarters;
        const QColor colour(style.colour);
        if (style.kind == VectorElement::Kind::Dot) {
            rects.clear();
            for (std::uint32_t i : layer.items)
                rects.emplace_back(elements[i].x1 - pen / 2, elements[i].y1 - pen / 2, pen, pen);
            painter.setPen(Qt::NoPen);
            painter.setBrush(colour);
            painter.drawRects(rects.data(), int(rects.size()));
            continue;
        }
        painter.setBrush(Qt::NoBrush);
        if (!style.dotted) {
            lines.clear();
            for (std::uint32_t i : layer.items)
                lines.emplace_back(elements[i].x1, elements[i].y1, elements[i].x2, elements[i].y2);
            painter.setPen(QPen(colour, pen, Qt::SolidLine, Qt::SquareCap));
            painter.drawLines(lines.data(), int(lines.size()));
            continue;
        }
        // A dotted line's dashes along its length, where the raster code puts them.
        for (std::uint32_t i : layer.items) {
            const std::optional<QLineF> extent = dottedExtent(elements[i]);
            if (!extent)
                continue;
            const auto [line, dashes] =
                dashedLine(*extent, runsAlongX(elements[i]), style.pen, colour);
            painter.setPen(dashes);
            painter.drawLine(line);
        }
    }
    painter.restore();
}

QByteArray pdfOf(const Figure& figure)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setTitle(QString::fromUtf16(kApplicationTitle));
        writer.setCreator(QStringLiteral("velmora"));
        // One page the size of the area on the screen, at 96 pixels to the inch.
        const QSizeF logical = QSizeF(figure.deviceSize()) / figure.devicePixelRatio;
        writer.setPageSize(
            QPageSize(logical * 72.0 / 96.0, QPageSize::Point, QString(), QPageSize::ExactMatch));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(96);
        QPainter painter(&writer);
        paintFigure(painter, figure, QRectF(0, 0, writer.width(), writer.height()));
    }
    return bytes;
}

bool printFigure(const Figure& figure, QPagedPaintDevice& device)
{
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    paintFigure(painter, figure, QRectF(0, 0, device.width(), device.height()));
    return painter.end();
}

QMimeData* mimeDataOf(const Figure& figure)
{
    auto* data = new QMimeData;
    data->setImageData(figure.pixels);
    data->setData(QStringLiteral("image/svg+xml"), svgOf(figure));
    return data;
}

namespace {

// Why a file could not be written, in the user's words: a folder that is not there, a
// folder that may not be written into, a full disk; else what the system says.
QString failureReason(const QSaveFile& file, const QFileInfo& target, qint64 bytes)
{
    if (QStorageInfo storage(target.absolutePath());
        storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < bytes)
        return QStringLiteral("il disco è pieno");
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return QStringLiteral("il disco è pieno");
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return QStringLiteral("non è permesso scrivere nella cartella %1")
            .arg(QDir::toNativeSeparators(target.absolutePath()));
    case QFileDevice::RenameError:
        return QStringLiteral("il file non può essere sostituito");
    default:
        return file.errorString();
    }
}

} // namespace

QString saveFigure(const Figure& figure, const QString& fileName)
{
    const QFileInfo target(fileName);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("la cartella %1 non esiste")
            .arg(QDir::toNativeSeparators(target.absolutePath()));
    if (target.isDir())
        return QStringLiteral("è una cartella");

    QByteArray bytes;
    switch (formatFor(fileName)) {
    case FigureFormat::Png:
        bytes = pngOf(figure);
        break;
    case FigureFormat::Svg:
        bytes = svgOf(figure);
        break;
    case FigureFormat::Pdf:
        bytes = pdfOf(figure);
        break;
    }
    // A temporary file in the same folder takes the name only once it is complete: an
    // error leaves neither half a file under the name nor the temporary one.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return failureReason(file, target, bytes.size());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = failureReason(file, target, bytes.size());
        file.cancelWriting();
        file.commit();
        return reason;
    }
    if (!file.commit())
        return failureReason(file, target, bytes.size());
    return {};
}

QString saveFailedMessage(const QString& fileName, const QString& reason)
{
    return QStringLiteral("Impossibile salvare il file %1: %2")
        .arg(QDir::toNativeSeparators(fileName), reason);
}

} // namespace velmora
