#pragma once

// The plot's curves in words, for a student who cannot see them: the shape of a blend run,
// the parabola's opening, where the curves meet, and what the walk along a curve says at
// each key. Numbers with the decimal comma, positions in plot units to one decimal, from
// the plot centre with y upwards.

#include "curves/curves.h"
#include "curves/plot_drawing.h"
#include "explore/curve_track.h"
#include "explore/meetings.h"
#include "explore/walk.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace velmora::plot {

// The short account of a run that opens its news: "Curva intermedia 1 dall'ellisse in x
// 15,2, y 0,3 alla parabola in x 27,4, y 13,0, più alta al passo 91, in y 18,3."; empty for
// a run without dots.
QString runShapeNews(const BlendRecord& run);
// The whole account of a run: its ends, its highest and lowest dots, its ranges, the steps
// outside the plot and its widest step.
QString runShapeText(const BlendRecord& run);
// "La parabola si apre verso destra, con il vertice in x 25,0, y 20,0."
QString parabolaShapeText(const FrameRecord& curves);
// Where the latest ellipse and parabola meet, and then each pair of the drawing's conics
// that meets: with every pair when all is true, else only the pairs with one of the
// latest two. The conics are those on the drawing in the order drawn, the latest two
// among them.
QString meetingText(const std::vector<Conic>& conics, const FrameRecord& latest, bool all);

// What the drawing says when it gets the focus: its latest drawing, then the keys.
QString briefText(const QString& latestDrawing);

// One step of the walk along the blend curve: "passo 12 di 171, peso 0,21, x 12,3, y 4,5",
// the step counted from 1 over the run's dots, the weight to two decimals, and then the
// cues: ", sale verso destra", ", scende verso sinistra", ", verso destra" (y the same),
// ", salto di 16,9", ", primo punto", ", ultimo punto".
QString walkStepText(std::uint64_t index, std::uint64_t dots, const BlendStep& step,
                     const WalkCues& cues = {});
// One step of the walk along the ellipse or the parabola: "punto 12 di 3600, angolo 1,1
// gradi, x 15,0, y 0,2, sale verso sinistra".
QString curveDotText(const CurveTrack& track, std::uint64_t index, const WalkCues& cues);
// The walk has switched to this curve: "Ellisse, 3600 punti".
QString switchText(const CurveTrack& track);
// The switch and the dot it landed on, told at once: "Ellisse, 3600 punti: punto 31 di 3600,
// angolo 3,0 gradi, x 15,0, y 0,5, sale verso sinistra".
QString switchedText(const CurveTrack& track, const QString& landedOn);
// N and Shift+N where no jump lies that way: "nessun salto più avanti", "... più indietro".
QString noJumpText(bool ahead);
// What a walk says when its curve has no dot to walk along.
QString emptyWalkText(CurveKind kind = CurveKind::Blend);

// The keys E, P and L at a dot of the blend curve: the step's ellipse point, its parabola
// point, and its level line where the run drew one there ("nessuna linea di livello"
// otherwise).
QString ellipsePointText(const BlendStep& step, const PlotFrame& frame);
QString parabolaPointText(const BlendStep& step, const PlotFrame& frame);
QString levelLineText(const BlendStep& step, bool drawn);
// E, P and L before the walk stands on a dot, and on a curve other than the blend curve.
QString noDotChosenText();
QString onlyOnBlendText();

} // namespace velmora::plot
