#pragma once

#include "curves/curves.h"
#include "explore/plot_description.h"
#include "shell/value_cell.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace velmora {

// What a drawing action of the plot leaves behind besides its pixels, which are drawn again
// from it: the drawing's records, the colour index the next run starts from, O' as typed,
// and the constants and frame the window's next "Traccia linee di LIVELLO" draws with.
struct PlotState {
    // Shared by the states of the actions that left it as it was: an activation that draws
    // copies the records once.
    std::shared_ptr<const plot::PlotDescription> description;
    std::int16_t colour = 0;
    QString OXText, OYText;
    // Va, Vb, Vc, AF0, AF1, AFn, OX and OY as the window last copied them.
    std::array<ValueCell, 8> cells;
    std::optional<plot::PlotFrame> frame;
};

// The plot's drawing actions since the window was made, each as the state before it and the
// state after it, for undo and redo. States, not pixels: a run of a thousand million steps
// costs a few numbers here. Before and after are both kept because between two actions the
// entry window may have changed the colour index, and an undone action gives back exactly
// the state it started from.
class DrawingHistory {
public:
    // An action done: what could be redone is forgotten.
    void done(PlotState before, PlotState after)
    {
        m_actions.resize(m_done);
        m_actions.push_back({std::move(before), std::move(after)});
        ++m_done;
    }
    bool canUndo() const { return m_done > 0; }
    bool canRedo() const { return m_done < m_actions.size(); }
    // The action undone or redone next, and the state it gives back.
    const PlotState& beforeUndo() const { return m_actions[m_done - 1].first; }
    const PlotState& undoneAction() const { return m_actions[m_done - 1].second; }
    const PlotState& afterRedo() const { return m_actions[m_done].second; }
    // The step back or forward taken, once the state is shown.
    void undone() { --m_done; }
    void redone() { ++m_done; }
    // Starts again from nothing, as when a lesson is opened.
    void clear()
    {
        m_actions.clear();
        m_done = 0;
    }

private:
    std::vector<std::pair<PlotState, PlotState>> m_actions;
    std::size_t m_done = 0;
};

} // namespace velmora
