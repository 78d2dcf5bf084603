#pragma once

#include <cstddef>
#include <vector>

namespace velmora {

// What a window has drawn since its last Cls, as the inputs of each drawing in the order
// drawn: from these the window's own drawing code draws the figure again, exactly, into a
// file or for the printer. A drawing that a later one wholly covers (the same drawing
// again, or one that draws all it drew) changes nothing of the figure drawn again and is
// dropped, so that the list stays short however often a user repeats a command.
// covers(later, earlier), found beside Record, tells.
template <class Record> class DrawingRecords {
public:
    void clear() { m_records.clear(); }
    void add(Record record)
    {
        std::erase_if(m_records, [&](const Record& earlier) { return covers(record, earlier); });
        m_records.push_back(std::move(record));
    }
    const std::vector<Record>& list() const { return m_records; }
    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }

private:
    std::vector<Record> m_records;
};

} // namespace velmora
