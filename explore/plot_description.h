#pragma once

#include "curves/curves.h"
#include "curves/plot_drawing.h"
#include "explore/curve_words.h"
#include "explore/meetings.h"
#include "figure/drawing_records.h"
#include "palette/palette.h"

#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace velmora::plot {

// What the plot window has drawn since it was last cleared, as the records of its drawings:
// the one account of what the figure holds. From them the figure is drawn again for a file,
// the walk finds the last blend run, and a student who cannot see the plot is told in words
// each ellipse and parabola with their constants, each run of the blend curve with its
// colour, its dots and its level lines, and whether the plot was cleared. Numbers are
// written as an Italian reader hears them, with the decimal comma. The most recent drawings
// are told in full, the older ones only counted, and the words are put together only when
// they are read.
class PlotDescription {
public:
    // How many drawings (an ellipse with its parabola, or a blend run) are told in full.
    static constexpr std::size_t kDescribedInFull = 16;

    // What one command drew, or that it cleared, put into words only when a screen reader
    // reads them: a short sentence for its blend run, and the key of the summary, which
    // holds its shape and where its curves meet; the ellipse and the parabola only when no
    // run was drawn with them.
    struct News {
        bool cleared = false;
        std::vector<PlotRecord> drawings;
        // The conics on the drawing once it was drawn.
        std::vector<Conic> conics = {};
        bool empty() const { return !cleared && drawings.empty(); }
        QString text() const;
    };

    void cleared();
    // The drawing as an earlier copy of this account had it, with nothing new to tell; its
    // changes still counted on, so that what was worked out for a later drawing is never
    // taken for this one.
    void restore(const PlotDescription& earlier);
    // The same drawings, and the news, in the palette given, as the figure is shown once the
    // palette has changed: what covers what and what was forgotten stay as they were.
    PlotDescription inColours(Colours colours) const;
    // Whether every drawing kept is in that palette (so, too, when there is none).
    bool drawnIn(Colours colours) const;
    // The same drawings, and the news, with the pens given (the projector view's or the
    // standard ones), as the figure is shown once the view has changed; as inColours.
    PlotDescription withPens(Pens pens) const;
    // Whether every drawing kept is drawn with those pens (so, too, when there is none).
    bool drawnWith(Pens pens) const;
    void curvesDrawn(const FrameRecord& curves);
    // The run is numbered here, after the runs before it since the last clear.
    void blendRunDrawn(BlendRecord run);

    // Whether the plot was cleared before its drawings, as the history tells.
    bool wasCleared() const { return m_cleared; }
    // Every drawing kept, covered by a later one or not, in the order drawn.
    const auto& entries() const { return m_records.entries(); }
    // The drawings the figure holds, in the order drawn, to draw it again.
    std::vector<PlotRecord> drawn() const { return m_records.drawn(); }
    // The figure just before the last drawing, when that drawing is the last blend run: what
    // a replay of the run starts from. None when something else was drawn after the run.
    std::optional<std::vector<PlotRecord>> drawnBeforeLastRun() const;
    // The last blend run, and the last activation's curves: none after a clear.
    const BlendRecord* lastRun() const;
    const FrameRecord* lastCurves() const;
    // The ellipses and parabolas on the drawing, each once, in the order last drawn.
    std::vector<Conic> conics() const;

    // The whole description: the history of the drawing since its last clear.
    QString text() const;
    // The name of the latest drawing: "Curva intermedia 2", "Ellisse e parabola"; empty when
    // there is none.
    QString latestName() const;
    // What the drawing says as it gets the focus: the name of its latest drawing and the
    // keys.
    QString brief() const;
    // The shape of the last run and of the last curves, and where the curves meet: one short
    // sentence each, as S tells them one at a time.
    QStringList summarySentences() const;
    QString summary() const;
    // Counts every drawing and clear: a summary told in part starts again when it changes.
    std::uint64_t changes() const { return m_changes; }
    // What was drawn or cleared since the news was last taken; taking it starts it anew.
    News takeNews();

private:
    // A drawing in words; a run's count after a colon in the history, after a comma in the
    // news.
    static QString sentence(const PlotRecord& drawing, QLatin1Char afterName = QLatin1Char(':'));
    void add(PlotRecord drawing);
    // The same drawings and news, each record changed by change(record): recorded again in
    // order, so that what covers what and what was forgotten stay as they were.
    template <class Change> PlotDescription recordedAgain(Change change) const;
    // Whether every drawing kept passes the test.
    template <class Test> bool everyDrawing(Test test) const;

    DrawingRecords<PlotRecord, kDescribedInFull> m_records;
    // The drawings forgotten before inColours recorded the drawings again, which the records
    // count no more.
    std::uint64_t m_forgottenBefore = 0;
    bool m_cleared = false;
    int m_runs = 0;
    std::uint64_t m_changes = 0;
    News m_news;
};

} // namespace velmora::plot
