#include "figure/svg_writer.h"

#include "figure/figure_layers.h"

#include <QColor>
#include <QString>

#include <algorithm>
#include <charconv>
#include <iterator>

namespace velmora {

using namespace figure;

namespace {

QByteArray colourName(QRgb colour)
{
    return QColor(colour).name(QColor::HexRgb).toLatin1();
}

// In decimal, as QByteArray::number writes it, without a string of its own for each.
void number(QByteArray& out, qint64 n)
{
    char digits[24];
    const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), n);
    out.append(digits, end.ptr - digits);
}

QByteArray escaped(const QString& text)
{
    return text.toHtmlEscaped().toUtf8();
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

// Each style of path a class of its own, its width in half pixels: a long run's paths take
// turns between the blend curve's dots and its level lines, and name their style in a few
// letters.
void writeStyles(QByteArray& out, const std::vector<Style>& styles)
{
    out += "<style>\n";
    for (std::size_t k = 0; k < styles.size(); ++k) {
        const Style& style = styles[k];
        out += '.' + className(k) + "{stroke:" + colourName(style.colour) + ";stroke-width:";
        number(out, 2 * style.width);
        // A slanted line reaches half its pen past the centres of its end pixels' squares,
        // as those squares do.
        if (style.stroke)
            out += ";stroke-linecap:square";
        out += "}\n";
    }
    out += "</style>\n";
}

// Moves the pen to (x, y) in half pixels, from where the last piece ended.
struct Cursor {
    QByteArray& out;
    qint64 x = 0, y = 0;
    bool first = true;

    void moveTo(qint64 toX, qint64 toY)
    {
        out += first ? 'M' : 'm';
        number(out, first ? toX : toX - x);
        out += ' ';
        number(out, first ? toY : toY - y);
        first = false;
        x = toX;
        y = toY;
    }
};

// A block is a stroke along its length through the middle of its thickness, its ends cut
// square at the block's ends.
void writeBlocks(QByteArray& out, const Layer& layer)
{
    Cursor cursor{out};
    for (const Block& b : layer.blocks) {
        if (b.w >= b.h) {
            cursor.moveTo(2 * qint64(b.x), 2 * qint64(b.y) + b.h);
            out += 'h';
            number(out, 2 * b.w);
            cursor.x += 2 * b.w;
        } else {
            cursor.moveTo(2 * qint64(b.x) + b.w, 2 * qint64(b.y));
            out += 'v';
            number(out, 2 * b.h);
            cursor.y += 2 * b.h;
        }
    }
}

void writeStrokes(QByteArray& out, const Layer& layer)
{
    Cursor cursor{out};
    for (const Stroke& s : layer.strokes) {
        cursor.moveTo(s.x1, s.y1);
        out += 'l';
        number(out, qint64(s.x2) - s.x1);
        out += ' ';
        number(out, qint64(s.y2) - s.y1);
        cursor.x = s.x2;
        cursor.y = s.y2;
    }
}

void writeHeader(QByteArray& out, const Figure& figure, const QRect& area,
                 const FigureOptions& options)
{
    const QSizeF logical = QSizeF(area.size()) / figure.devicePixelRatio;
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"";
    out += QByteArray::number(logical.width(), 'g', 8) + "px\" height=\"";
    out += QByteArray::number(logical.height(), 'g', 8) + "px\" viewBox=\"";
    number(out, area.x());
    out += ' ';
    number(out, area.y());
    out += ' ';
    number(out, area.width());
    out += ' ';
    number(out, area.height());
    out += "\">\n";
    out += "<title>" + escaped(titleOf(options)) + "</title>\n";
    if (!options.description.isEmpty())
        out += "<desc>" + escaped(options.description) + "</desc>\n";
}

} // namespace

QByteArray svgOf(const Figure& figure, const FigureOptions& options)
{
    const Plan plan = planOf(figure.elements, figure.deviceSize(), figure.background);
    const QRect area = fileArea(figure.deviceSize(), plan.drawn, options);
    std::size_t pieces = 0;
    for (const Layer& layer : plan.layers)
        pieces += layer.blocks.size() + layer.strokes.size();
    QByteArray out;
    out.reserve(qsizetype(pieces) * 10 + 65536);
    writeHeader(out, figure, area, options);

    std::vector<Style> styles;
    for (const Layer& layer : plan.layers)
        if (std::find(styles.begin(), styles.end(), layer.style) == styles.end())
            styles.push_back(layer.style);
    writeStyles(out, styles);

    if (options.background == FigureOptions::Background::White) {
        out += "<rect x=\"";
        number(out, area.x());
        out += "\" y=\"";
        number(out, area.y());
        out += "\" width=\"";
        number(out, area.width());
        out += "\" height=\"";
        number(out, area.height());
        out += "\" fill=\"#ffffff\"/>\n";
    }
    // Half pixels, so that the middle of a block of odd thickness is a whole number.
    out += "<g transform=\"scale(0.5)\" fill=\"none\">\n";
    for (const Layer& layer : plan.layers) {
        const auto style =
            std::size_t(std::find(styles.begin(), styles.end(), layer.style) - styles.begin());
        out += "<path class=\"" + className(style) + "\" d=\"";
        if (layer.style.stroke)
            writeStrokes(out, layer);
        else
            writeBlocks(out, layer);
        out += "\"/>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}

} // namespace velmora
