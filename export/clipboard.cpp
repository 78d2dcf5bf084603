/*
 * Puts a figure on offer as a ready image and as SVG text made on request, by answering Qt's
 * format queries itself and passing the rest to the base class.
 */
#include "export/clipboard.h"

#include "figure/png_writer.h"
#include "figure/svg_writer.h"

#include <QMimeData>

#include <optional>

namespace velmora {

namespace {

// The clipboard's figure: its pixels at once, its SVG built the first time a program asks.
class FigureMimeData : public QMimeData {
public:
    FigureMimeData(const Figure& figure, std::function<std::vector<VectorElement>()> elements)
        : m_figure(figure), m_elements(std::move(elements))
    {
        FigureOptions sharp;
        sharp.scale = 2;
        // Each pixel becomes a 2 by 2 square.
        setImageData(imageOf(figure, sharp));
    }

    QStringList formats() const override
    {
        // The SVG is never stored in the base class, so it has to be listed here, and hasFormat
        // and retrieveData must agree.
        return QMimeData::formats() << QString::fromLatin1(kSvg);
    }
    bool hasFormat(const QString& mimeType) const override
    {
        return mimeType == QLatin1String(kSvg) || QMimeData::hasFormat(mimeType);
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (mimeType != QLatin1String(kSvg))
            return QMimeData::retrieveData(mimeType, type);
        // Tests whether a result exists, not its content, so even an empty SVG is kept.
        if (!m_svg) {
            Figure figure = m_figure;
            figure.elements = m_elements();
            m_svg = svgOf(figure);
        }
        return *m_svg;
    }

private:
    static constexpr const char* kSvg = "image/svg+xml";
    Figure m_figure;
    // May run long after the copy, so whatever it captures must still be valid then.
    std::function<std::vector<VectorElement>()> m_elements;
    mutable std::optional<QByteArray> m_svg;
};

} // namespace

QMimeData* mimeDataOf(const Figure& figure, std::function<std::vector<VectorElement>()> elements)
{
    return new FigureMimeData(figure, std::move(elements));
}

} // namespace velmora
