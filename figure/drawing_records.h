#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace velmora {

// What a window has drawn since its last Cls, as the inputs of each drawing in the order
// drawn: from these the window's own drawing code draws the figure again, exactly, into a
// file or for the printer, and a screen reader is told what is there. A drawing that a
// later one wholly covers (the same drawing again, or one that draws all it drew) changes
// nothing of the figure drawn again: it is marked covered, kept while it is among the
// latest Described drawings (which a screen reader hears of), and forgotten after, so that the
// list stays short however often a user repeats a command. covers(later, earlier), found
// beside Record, tells.
template <class Record, std::size_t Described = 0> class DrawingRecords {
public:
    struct Entry {
        // Shared by the copies of the list that an undo history keeps: a copy of the list
        // copies no record.
        std::shared_ptr<const Record> shared;
        bool covered;
        // Covered by the latest drawing alone: kept until the next, so that the figure as it
        // was just before the latest can still be drawn again.
        bool byLatest = false;
        const Record& record() const { return *shared; }
    };

    void clear()
    {
        m_entries.clear();
        m_forgotten = 0;
    }
    void add(Record record)
    {
        for (Entry& earlier : m_entries) {
            earlier.byLatest = !earlier.covered && covers(record, earlier.record());
            earlier.covered = earlier.covered || earlier.byLatest;
        }
        m_entries.push_back({std::make_shared<const Record>(std::move(record)), false});
        const std::size_t describedFrom =
            m_entries.size() > Described ? m_entries.size() - Described : 0;
        std::size_t kept = 0;
        for (std::size_t i = 0; i < m_entries.size(); ++i) {
            if (i < describedFrom && m_entries[i].covered && !m_entries[i].byLatest)
                ++m_forgotten;
            else if (kept++ != i)
                // Never onto itself: a record moved onto itself may lose what it holds.
                m_entries[kept - 1] = std::move(m_entries[i]);
        }
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(kept), m_entries.end());
    }

    // Every drawing kept, covered or not, in the order drawn.
    const std::vector<Entry>& entries() const { return m_entries; }
    // What the figure holds: the drawings no later one covers, in the order drawn.
    std::vector<Record> drawn() const
    {
        std::vector<Record> records;
        for (const Entry& entry : m_entries)
            if (!entry.covered)
                records.push_back(entry.record());
        return records;
    }
    // What the figure held just before the latest drawing: the drawings before it that no
    // later one but the latest covers, in the order drawn.
    std::vector<Record> drawnBeforeLatest() const
    {
        std::vector<Record> records;
        for (std::size_t i = 0; i + 1 < m_entries.size(); ++i)
            if (!m_entries[i].covered || m_entries[i].byLatest)
                records.push_back(m_entries[i].record());
        return records;
    }
    // The covered drawings forgotten since the last clear.
    std::uint64_t forgotten() const { return m_forgotten; }

private:
    std::vector<Entry> m_entries;
    std::uint64_t m_forgotten = 0;
};

} // namespace velmora
