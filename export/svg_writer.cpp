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
} // namespace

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

} // namespace velmora
