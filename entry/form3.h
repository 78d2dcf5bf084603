#pragma once

#include "shell/form_window.h"
#include "shell/value_cell.h"

#include <cstdint>

namespace velmora {

class CommandButton;

class Form3 : public FormWindow {
    Q_OBJECT
public:
    explicit Form3(Program& program);

    void Command1_Click();

    // The six constants as the last "AVANTI" read them, for the plot window.
    const ValueCell& VALa() const { return m_VALa; }
    const ValueCell& VALb() const { return m_VALb; }
    const ValueCell& VALc() const { return m_VALc; }
    const ValueCell& ALFA0() const { return m_ALFA0; }
    const ValueCell& ALFA1() const { return m_ALFA1; }
    const ValueCell& ALFAn() const { return m_ALFAn; }

    // The colour index of the curves drawn next; the plot window reads and advances it.
    std::int16_t Miocolor() const { return m_Miocolor; }
    void setMiocolor(std::int16_t value) { m_Miocolor = value; }

private:
    CommandButton* Command1;
    ValueCell m_VALa, m_VALb, m_VALc, m_ALFA0, m_ALFA1, m_ALFAn;
    std::int16_t m_Miocolor = 0;
};

} // namespace velmora
