#pragma once

#include "calibration/figure.h"
#include "figure/drawing_records.h"
#include "screen_reader/announcer.h"
#include "shell/form_window.h"

class QLineEdit;

namespace velmora {

class CommandButton;
class DrawingArea;
class Label;
class SpokenValueBar;
struct SharedValues;

// The aspect calibration window: a red figure, round in user units, drawn in a user scale
// whose height is Incr times its width. The user moves the scroll bar until the figure looks
// like a circle; "OK - continua" accepts a ratio above 0.53 and opens the parameter entry.
// The ratio it sets is the shared Incr, which the plot reads.
class Form2 : public FormWindow {
    Q_OBJECT
public:
    Form2(Navigation& navigation, SharedValues& values);

    void Form_Activate() override;
    void HScroll1_Change();
    void Command1_Click();
    void Command3_Click();

    // The user scale with its two axes, then the figure.
    void COORDINATE();
    // The figure: 3600 red points round the centre.
    void TRACCIA();

    // The height-to-width ratio of the user scale.
    double Incr() const;

private:
    // The figure's menu: saved, copied or printed, drawn again from its records.
    void addFigureMenu();
    // The controls' names, and what a screen reader says of those that have no caption.
    void nameControls();
    void placeControls();
    // The ratio's bar: its range, its steps, its keys, and the figure drawn at each change.
    void setUpScrollBar();
    // The clicks sent to their handlers, the drawing described, the focus order.
    void wireControls();
    void showIncr();
    // COORDINATE and TRACCIA for the present ratio, kept in the records.
    void drawUpdate();

    SharedValues& m_values;
    DrawingArea* m_drawing;
    Label* Label1;
    SpokenValueBar* HScroll1;
    CommandButton* Command2;
    QLineEdit* Text1;
    CommandButton* Command1;
    CommandButton* Command3;
    Announcer m_announcer;
    // What is on the drawing since its last clear, to draw it again for a file.
    DrawingRecords<calibration::UpdateRecord> m_records;

    // Until the first activation these hold 0, as the program's empty values do.
    float P1 = 0;
    float CX = 0;
    float CY = 0;
};

} // namespace velmora
