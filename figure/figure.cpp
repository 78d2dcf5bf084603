/*
 * Takes a snapshot of a surface as pixels, ratio and background, with the elements filled in only
 * when a sink is given. The rest are choices the file writers share, each with a fallback: PNG for
 * other suffixes, the whole figure when there is nothing to crop to, the program's title for an
 * empty one.
 */
#include "figure/figure.h"

#include "messages/title.h"
#include "surface/surface.h"

#include <QFileInfo>
#include <QtMath>

namespace velmora {

Figure figureOf(const Surface& surface)
{
    Figure figure;
    const QImage image = surface.image();
    const qreal dpr = surface.devicePixelRatio();
    // Rounded up to keep a partly shown last pixel: 101 wide at 1.25 is 126.25, so 127.
    const QSize area = surface.areaSize();
    // The image may be larger than the area (it keeps its size when the window shrinks):
    // what leaves is what the area shows.
    const QSize device =
        QSize(qCeil(area.width() * dpr), qCeil(area.height() * dpr)).boundedTo(image.size());
    figure.pixels = device == image.size() ? image : image.copy(QRect(QPoint(0, 0), device));
    figure.devicePixelRatio = dpr;
    figure.background = surface.background();
    return figure;
}

Figure figureOf(const Surface& surface, const VectorSink& sink)
{
    Figure figure = figureOf(surface);
    figure.elements = sink.elements();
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

namespace figure {

QRect fileArea(QSize size, const QRect& drawn, const FigureOptions& options)
{
    const QRect all(QPoint(0, 0), size);
    if (!options.crop || drawn.isEmpty())
        return all;
    // The margin stops at the figure's edge: x from 3 to 12 grows to -5 to 20, then is cut to 0 to
    // 20.
    return drawn.adjusted(-kCropMargin, -kCropMargin, kCropMargin, kCropMargin) & all;
}

QString titleOf(const FigureOptions& options)
{
    return options.title.isEmpty() ? QString::fromUtf16(kApplicationTitle) : options.title;
}

} // namespace figure

} // namespace velmora
