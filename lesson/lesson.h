#pragma once

// A lesson: what the user did, kept so that a demonstration prepared at home opens in class
// the next day. It holds the inputs the program draws from, never pixels and never the
// drawing state of the screen it was made on: opened elsewhere, the program draws it again
// on that screen, from these.

#include "curves/curves.h"
#include "curves/plot_drawing.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

namespace velmora {

// The running program's version, which a new lesson records as its maker.
QString programVersion();

// A field as the user typed it, and the number the strict reader read from it.
struct TypedField {
    QString text;
    double number = 0;
    friend bool operator==(const TypedField&, const TypedField&) = default;
};

// The six constants of the entry window: «Asse Maggiore», «Asse Minore», «PARAMETRO = p»,
// BETA0, BETA1 and BETAn.
struct LessonConstants {
    TypedField VALa, VALb, VALc, ALFA0, ALFA1, ALFAn;
    friend bool operator==(const LessonConstants&, const LessonConstants&) = default;
};

// O', the fields OX and OY of the plot window.
struct LessonOrigin {
    TypedField OX, OY;
    friend bool operator==(const LessonOrigin&, const LessonOrigin&) = default;
};

// An activation's drawing: the axes for its ratio and the two curves in its colour.
struct CurvesDrawing {
    double incr = 0;
    plot::CurveConstants curves;
    std::int16_t colourIndex = 0;
    friend bool operator==(const CurvesDrawing&, const CurvesDrawing&) = default;
};

// A blend run, in the frame of the activation before it: its constants, whether it drew level
// lines, the colour index it started from and the steps it took (fewer than BETA0 + 1 when it
// was cancelled).
struct RunDrawing {
    plot::BlendConstants constants;
    bool levelLines = false;
    std::int16_t firstColour = 0;
    std::uint64_t steps = 0;
};
bool operator==(const RunDrawing& a, const RunDrawing& b);

using LessonDrawing = std::variant<CurvesDrawing, RunDrawing>;

struct Lesson {
    QString program = programVersion();
    // The locale the fields were typed in (QLocale::name()): their texts are read again in it.
    QString locale;
    LessonConstants constants;
    LessonOrigin origin;
    std::int16_t Miocolor = 0;
    double Incr = 0;
    // Every drawing since the last clear, in the order drawn.
    std::vector<LessonDrawing> drawings;
    // "Cancella e riprendi" came before them, as the drawing's history tells.
    bool cleared = false;
    friend bool operator==(const Lesson&, const Lesson&) = default;
};

// The drawings of a window's records, without what they were drawn with on its screen.
std::vector<LessonDrawing> drawingsOf(const std::vector<plot::PlotRecord>& records);

// The frame the run at that index of the drawings is drawn in: the one of the activation
// before it. None when the index is no run, or no activation comes before it.
std::optional<plot::PlotFrame> frameOfRun(const std::vector<LessonDrawing>& drawings,
                                          std::size_t index);

} // namespace velmora
