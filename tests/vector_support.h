#pragma once

// What tests of the figure's dots and lines say of an element that is not as expected.
#include "figure/vector_sink.h"

#include <QString>

namespace velmora::test {

inline QString describe(const VectorElement& e)
{
    return QStringLiteral("%1(%2, %3, %4, %5) pen %6%7 colour %8")
        .arg(e.kind == VectorElement::Kind::Dot ? QStringLiteral("dot") : QStringLiteral("line"))
        .arg(e.x1)
        .arg(e.y1)
        .arg(e.x2)
        .arg(e.y2)
        .arg(e.pen)
        .arg(e.dotted ? QStringLiteral(" dotted") : QString())
        .arg(e.colour, 0, 16);
}

} // namespace velmora::test
