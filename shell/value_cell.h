#pragma once

#include <optional>

namespace velmora {

// A number a window keeps between events: empty until first assigned, then a number or
// the blank marker, which a numeric field reader stores when it refuses an entry. Empty
// counts as 0 in arithmetic; a number never equals the blank marker.
class ValueCell {
public:
    ValueCell() = default;
    ValueCell(double value) : m_state(State::Number), m_value(value) {}
    static ValueCell blank()
    {
        ValueCell cell;
        cell.m_state = State::Blank;
        return cell;
    }

    bool isEmpty() const { return m_state == State::Empty; }
    bool isBlank() const { return m_state == State::Blank; }
    bool isNumber() const { return m_state == State::Number; }

    // The value arithmetic sees: the number, or 0 for an empty cell; nothing for a blank.
    std::optional<double> value() const
    {
        if (m_state == State::Blank)
            return std::nullopt;
        return m_value;
    }

    friend bool operator==(const ValueCell&, const ValueCell&) = default;

private:
    enum class State { Empty, Number, Blank };
    State m_state = State::Empty;
    double m_value = 0.0;
};

} // namespace velmora
