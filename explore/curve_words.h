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
#include <QStringList>

#include <cstdint>
#include <vector>

namespace velmora::plot {

// How much the walk says at each dot: at Brief the dot's place and its cues, at Full with
// its number among the dots and its weight or angle before them.
enum class Wording : std::uint8_t { Brief, Full };
// "livello breve", "livello completo": told as the level changes.
QString wordingText(Wording wording);

// The account of a run, one short sentence each, as S tells them one at a time: where it
// starts, and where it ends, each named by the nearer of its ellipse and parabola and the
// distance from it; its highest dot, and its lowest; its ranges; the steps outside the plot;
// its jumps, as the walk tells them.
QStringList runShapeSentences(const BlendRecord& run);
// The same sentences together.
QString runShapeText(const BlendRecord& run);
// Where the run meets a conic, as S tells it and I walks to: where its dots cross it, in the
// order drawn, with an end told as on the curve before or after them.
std::vector<Point> runMeetingPoints(const CurveTrack& run, const Conic& conic);
// Where the run meets its own ellipse and its own parabola, a sentence for each.
QStringList runMeetingSentences(const BlendRecord& run);
// "La parabola si apre verso destra, con il vertice in x 25,0, y 20,0."
QString parabolaShapeText(const FrameRecord& curves);
// Where the latest ellipse and parabola meet, and then each pair of the drawing's conics
// that meets, a sentence each: with every pair when all is true, else only the pairs with
// one of the latest two. The conics are those on the drawing in the order drawn, the
// latest two among them.
QStringList meetingSentences(const std::vector<Conic>& conics, const FrameRecord& latest, bool all);
// The same sentences together.
QString meetingText(const std::vector<Conic>& conics, const FrameRecord& latest, bool all);
// S past the last sentence of the summary, Shift+S before the first.
QString summaryEndText(bool atEnd);

// What the drawing says when it gets the focus: the name of its latest drawing, then the
// essential keys; the others are in the README's table.
QString briefText(const QString& latestName);

// How a blend step is made, as the plot shows it over the drawing: "passo 91 di 171 ·
// ellisse a 90° · parabola a 161,2° · peso sin 48,2° = 0,75 · x 18,7, y 18,3", the step
// counted from 1 over the run's dots, the angles to a tenth of a degree, the weight to two
// decimals.
QString constructionCaption(std::uint64_t index, std::uint64_t dots, const BlendStep& step);
// The same in words, as a screen reader speaks it: "passo 91 di 171, ellisse a 90 gradi,
// parabola a 161,2 gradi, peso seno di 48,2 gradi, 0,75, x 18,7, y 18,3".
QString constructionWords(std::uint64_t index, std::uint64_t dots, const BlendStep& step);
// The speed a construction plays at: "20 passi al secondo", "1 passo al secondo".
QString playSpeedText(double stepsPerSecond);

// One step of the walk along the blend curve: at Full the construction's words, at Brief
// "x 12,3, y 4,5"; and then the cues: ", sale verso destra", ", scende verso sinistra",
// ", verso destra" (y the same), ", salto di 16,9", ", primo punto", ", ultimo punto".
QString walkStepText(std::uint64_t index, std::uint64_t dots, const BlendStep& step,
                     const WalkCues& cues = {}, Wording wording = Wording::Full);
// One step of the walk along the ellipse or the parabola: at Full "punto 12 di 3600, angolo
// 1,1 gradi, x 15,0, y 0,2, sale verso sinistra"; at Brief "x 15,0, y 0,2, sale verso
// sinistra".
QString curveDotText(const CurveTrack& track, std::uint64_t index, const WalkCues& cues,
                     Wording wording = Wording::Full);
// Where the dot lies among the curve's dots, at any level: "passo 12 di 171, peso 0,21" on
// the blend curve, "punto 12 di 3600, angolo 1,1 gradi" on the others.
QString dotPlaceText(const CurveTrack& track, std::uint64_t index);
// The walk has switched to this curve: "Ellisse, 3600 punti".
QString switchText(const CurveTrack& track);
// The switch and the dot it landed on, told at once: "Ellisse, 3600 punti: punto 31 di 3600,
// angolo 3,0 gradi, x 15,0, y 0,5, sale verso sinistra".
QString switchedText(const CurveTrack& track, const QString& landedOn);
// N and Shift+N where no jump lies that way: "nessun salto più avanti", "... più indietro".
QString noJumpText(bool ahead);
// I and Shift+I at a dot where the walked curve meets others, after the dot's words:
// ", incontro con la parabola", ", incontro con l'ellisse e la parabola", ", incontro con
// l'ellisse 15 per 10": the conics of the walked curve's own drawing (own) by name alone.
QString meetingCueText(const std::vector<Conic>& with, const std::vector<Conic>& own);
// I and Shift+I where no meeting lies that way: "nessun incontro più avanti", "... più
// indietro".
QString noMeetingText(bool ahead);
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
