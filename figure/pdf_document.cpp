#include "figure/pdf_document.h"

#include "figure/figure_painter.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmora {

using namespace figure;

namespace {

constexpr double kPointsPerMillimetre = 72.0 / 25.4;
constexpr double kPageMarginMillimetres = 15;

// An A4 page in points, upright or on its side, to the millionth of a point the file
// writes it to.
QSizeF a4Points(bool landscape)
{
    const auto written = [](double millimetres) {
        return std::round(millimetres * kPointsPerMillimetre * 1e6) / 1e6;
    };
    const QSizeF upright(written(210), written(297));
    return landscape ? upright.transposed() : upright;
}

// A text string of a PDF: UTF-16 with its byte order mark, in hexadecimal.
QByteArray pdfText(const QString& text)
{
    QByteArray utf16("\xfe\xff", 2);
    for (const QChar c : text) {
        utf16 += char(c.unicode() >> 8);
        utf16 += char(c.unicode() & 0xff);
    }
    return '<' + utf16.toHex() + '>';
}

// A change to the bytes of a PDF: count bytes at offset replaced by text.
struct Edit {
    qsizetype offset, count;
    QByteArray text;
};

// The PDF with the edits made and its table of cross-references following the bytes that
// moved; unchanged when the table is not where its trailer says.
QByteArray withEdits(const QByteArray& pdf, std::vector<Edit> edits)
{
    const qsizetype startxref = pdf.lastIndexOf("startxref\n");
    if (startxref < 0)
        return pdf;
    const qsizetype table = pdf.mid(startxref + 10).trimmed().split('\n').value(0).toLongLong();
    if (table <= 0 || !pdf.mid(table).startsWith("xref\n"))
        return pdf;
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.offset < b.offset; });
    const auto moved = [&](qsizetype offset) {
        qsizetype by = 0;
        for (const Edit& e : edits)
            if (e.offset < offset)
                by += e.text.size() - e.count;
        return offset + by;
    };
    QByteArray out;
    qsizetype from = 0;
    for (const Edit& e : edits) {
        out += pdf.mid(from, e.offset - from) + e.text;
        from = e.offset + e.count;
    }
    out += pdf.mid(from, table - from);
    // The table: "xref", "0 count", then an entry of 20 bytes for each object.
    const qsizetype first = pdf.indexOf('\n', table + 5) + 1;
    const int count = pdf.mid(table + 5, first - table - 5).split(' ').value(1).trimmed().toInt();
    out += pdf.mid(table, first - table);
    for (int i = 0; i < count; ++i) {
        const QByteArray entry = pdf.mid(first + 20 * i, 20);
        const qsizetype offset = entry.left(10).toLongLong();
        out += i > 0 && entry.at(17) == 'n'
                   ? QByteArray::number(moved(offset)).rightJustified(10, '0') + entry.mid(10)
                   : entry;
    }
    const qsizetype trailer = first + 20 * qsizetype(count);
    out += pdf.mid(trailer, startxref - trailer);
    out += "startxref\n" + QByteArray::number(moved(table)) + "\n%%EOF\n";
    return out;
}

// What Qt 6.4's PDF writer leaves out: the document's subject (its Info dictionary has no
// Subject) and the page's exact size (it rounds the page to whole points).
QByteArray withSubjectAndPage(const QByteArray& pdf, const QString& subject, QSize rounded,
                              QSizeF exact)
{
    std::vector<Edit> edits;
    const QByteArray box = "/MediaBox [0 0 " + QByteArray::number(rounded.width(), 'f', 6) + ' ' +
                           QByteArray::number(rounded.height(), 'f', 6) + ']';
    const QByteArray exactBox = "/MediaBox [0 0 " + QByteArray::number(exact.width(), 'f', 6) +
                                ' ' + QByteArray::number(exact.height(), 'f', 6) + ']';
    for (qsizetype at = pdf.indexOf(box); at >= 0; at = pdf.indexOf(box, at + 1))
        edits.push_back({at, box.size(), exactBox});
    const qsizetype info = pdf.lastIndexOf("/Info ");
    if (!subject.isEmpty() && info >= 0) {
        const QByteArray object = pdf.mid(info + 6).split(' ').value(0);
        const qsizetype start = pdf.indexOf("\n" + object + " 0 obj\n<<\n");
        if (start >= 0)
            edits.push_back({start + object.size() + 11, 0, "/Subject " + pdfText(subject) + '\n'});
    }
    return withEdits(pdf, std::move(edits));
}

} // namespace

QRectF pdfPageArea(QSize area)
{
    if (area.isEmpty())
        return {};
    const QSizeF page = a4Points(area.width() > area.height());
    const double margin = kPageMarginMillimetres * kPointsPerMillimetre;
    const QSizeF room = page - QSizeF(2 * margin, 2 * margin);
    const double scale = std::min(room.width() / area.width(), room.height() / area.height());
    const QSizeF fitted = QSizeF(area) * scale;
    // Whole pixels of the figure from the page's corner.
    const auto snapped = [&](double at) { return std::round(at / scale) * scale; };
    return {snapped(margin + (room.width() - fitted.width()) / 2),
            snapped(margin + (room.height() - fitted.height()) / 2), fitted.width(),
            fitted.height()};
}

QByteArray pdfOf(const Figure& figure, const FigureOptions& options)
{
    const Plan plan = planOf(figure.elements, figure.deviceSize(), figure.background);
    const QRect area = fileArea(figure.deviceSize(), plan.drawn, options);
    const bool landscape = area.width() > area.height();
    QByteArray bytes;
    QSize rounded;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setTitle(titleOf(options));
        writer.setCreator(QStringLiteral("velmora " VELMORA_VERSION));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4),
                                         landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        // In points, from the page's top left corner; the writer counts from the top of
        // the page it rounded.
        writer.setResolution(72);
        rounded = writer.pageLayout().fullRectPoints().size();
        QPainter painter(&writer);
        const double lower = a4Points(landscape).height() - rounded.height();
        paintPlan(painter, plan, area, pdfPageArea(area.size()).translated(0, -lower),
                  options.background);
    }
    return withSubjectAndPage(bytes, options.description, rounded, a4Points(landscape));
}

} // namespace velmora
