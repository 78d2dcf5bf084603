#include "export/figure_export.h"
#include "export/figure_layers.h"

#include "surface/dialogs.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <cmath>

namespace velmora {

using namespace figure;

namespace {

// How the raster code writes a dotted line: two units of the pen on, two off, counted
// along the line's major axis from the image's edge, so a dot of the line falls on the
// same pixels whatever its ends. The files cut the line with stripes across that axis,
// which gives the same dots however the line runs.
struct Stripes {
    int pen;
    bool acrossX; // stripes across x, for lines that run more along x than along y
    bool operator==(const Stripes&) const = default;
};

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
void number(QByteArray& out, qint64 n)
{
    out += QByteArray::number(n);
}

// The stripes that cut the dotted lines into their dots, one set for each pen and
// direction in use.
void writeStripes(QByteArray& out, const std::vector<VectorElement>& elements, int width,
                  int height)
{
    std::vector<Stripes> used;
    for (const VectorElement& e : elements)
        if (e.kind == VectorElement::Kind::Line && e.dotted) {
            const Stripes s{e.pen, runsAlongX(e)};
            if (std::find(used.begin(), used.end(), s) == used.end())
                used.push_back(s);
        }
    if (used.empty())
        return;
    out += "<defs>\n";
    for (const Stripes& s : used) {
        out += "<clipPath id=\"" + stripesId(s) + "\" clipPathUnits=\"userSpaceOnUse\"><path d=\"";
        const int across = (s.acrossX ? height : width) + 2 * (s.pen + 2);
        const int from = -(s.pen + 2) * kQuarters;
        // A stripe is a rectangle: on along the line's major axis, across the view the
        // other way.
        const char along = s.acrossX ? 'h' : 'v';
        const char over = s.acrossX ? 'v' : 'h';
        forEachStripe(s, s.acrossX ? width : height, [&](int start, int on) {
            out += 'M';
            number(out, s.acrossX ? start : from);
            out += ' ';
            number(out, s.acrossX ? from : start);
            out += along;
            number(out, on);
            out += over;
            number(out, across * kQuarters);
            out += along;
            number(out, -on);
            out += 'z';
        });
        out += "\"/></clipPath>\n";
    }
    out += "</defs>\n";
}

// A style's class: a, b, ... z, aa, ab, ...
QByteArray className(std::size_t index)
{
    QByteArray name;
    do {
        name.prepend(char('a' + index % 26));
        index /= 26;
    } while (index-- > 0);
    return name;
}

// Each style of path a class of its own: the paths of a long run take turns between the
// blend curve's dots and its level lines, and name their style in a few letters.
void writeStyles(QByteArray& out, const std::vector<Style>& styles)
{
    out += "<style>\n";
    for (std::size_t k = 0; k < styles.size(); ++k) {
        const Style& style = styles[k];
        out += '.' + className(k) + "{stroke:" + colourName(style.colour) + ";stroke-width:";
        number(out, style.pen * kQuarters);
        // A solid line reaches half its pen past each end, as the pixels of its ends do; a
        // dotted one runs from its first dot to its last and is cut by its stripes.
        if (style.kind == VectorElement::Kind::Line)
            out += style.dotted ? ";clip-path:url(#" + stripesId({style.pen, style.acrossX}) + ')'
                                : QByteArray(";stroke-linecap:square");
        out += "}\n";
    }
    out += "</style>\n";
}

// A dot is its pen's square: a stroke as wide as the pen, as long as the pen, through its
// centre. Each one moves on from the end of the one before.
void writeDots(QByteArray& out, const std::vector<VectorElement>& elements, const Layer& layer)
{
    const int stroke = layer.style.pen * kQuarters;
    qint64 atX = 0;
    qint64 atY = 0;
    bool first = true;
    for (std::uint32_t i : layer.items) {
        const qint64 x = qint64(elements[i].x1) - stroke / 2;
        const qint64 y = elements[i].y1;
        out += first ? 'M' : 'm';
        number(out, first ? x : x - atX);
        out += ' ';
        number(out, first ? y : y - atY);
        out += 'h';
        number(out, stroke);
        atX = x + stroke;
        atY = y;
        first = false;
    }
}

void writeSegment(QByteArray& out, qint64 x1, qint64 y1, qint64 x2, qint64 y2)
{
    out += 'M';
    number(out, x1);
    out += ' ';
    number(out, y1);
    out += 'l';
    number(out, x2 - x1);
    out += ' ';
    number(out, y2 - y1);
}

void writeLines(QByteArray& out, const std::vector<VectorElement>& elements, const Layer& layer)
{
    for (std::uint32_t i : layer.items) {
        const VectorElement& e = elements[i];
        if (!layer.style.dotted) {
            writeSegment(out, e.x1, e.y1, e.x2, e.y2);
            continue;
        }
        // A dotted line from its first dot to its last, its ends to the nearest quarter:
        // along the line they are whole pixels.
        if (const std::optional<QLineF> extent = dottedExtent(e))
            writeSegment(out, std::lround(extent->x1()), std::lround(extent->y1()),
                         std::lround(extent->x2()), std::lround(extent->y2()));
    }
}

} // namespace

QByteArray svgOf(const Figure& figure, const FigureOptions&)
{
    const int width = figure.deviceSize().width();
    const int height = figure.deviceSize().height();
    const QSizeF logical = QSizeF(figure.deviceSize()) / figure.devicePixelRatio;
    QByteArray out;
    out.reserve(qsizetype(figure.elements.size()) * 12 + 65536);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    out += QByteArray::number(logical.width(), 'g', 8) + "px\" height=\"";
    out += QByteArray::number(logical.height(), 'g', 8) + "px\" viewBox=\"0 0 ";
    number(out, width);
    out += ' ';
    number(out, height);
    out += "\">\n<title>";
    out += QString::fromUtf16(kApplicationTitle).toHtmlEscaped().toUtf8();
    out += "</title>\n";
    writeStripes(out, figure.elements, width, height);

    const std::vector<Layer> layers = layersOf(figure.elements);
    std::vector<Style> styles;
    for (const Layer& layer : layers)
        if (std::find(styles.begin(), styles.end(), layer.style) == styles.end())
            styles.push_back(layer.style);
    writeStyles(out, styles);

    out += "<rect width=\"";
    number(out, width);
    out += "\" height=\"";
    number(out, height);
    out += "\" fill=\"" + colourName(figure.background) + "\"/>\n";
    out += "<g transform=\"scale(0.25)\" fill=\"none\">\n";
    for (const Layer& layer : layers) {
        const auto style =
            std::size_t(std::find(styles.begin(), styles.end(), layer.style) - styles.begin());
        out += "<path class=\"" + className(style) + "\" d=\"";
        if (layer.style.kind == VectorElement::Kind::Dot)
            writeDots(out, figure.elements, layer);
        else
            writeLines(out, figure.elements, layer);
        out += "\"/>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}

} // namespace velmora
