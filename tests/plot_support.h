#pragma once

// The real program brought as far as the entry window, with the calibration bar at a
// position of the test's choosing, for tests of the plot window: "AVANTI" is one call away.

#include "app/program.h"
#include "calibration/form2.h"
#include "entry/form3.h"
#include "plot/form4.h"
#include "shell/command_button.h"
#include "support.h"
#include "surface/drawing_area.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QString>

#include <cstdint>

namespace velmora::test {

class CalibratedProgram {
public:
    // A scroll bar position p gives the ratio p * 0.02 + 0.51; 12 gives 0.75, whose plot
    // centre is (75, 56.25) in a scale of 150 across.
    explicit CalibratedProgram(int scrollPosition = 12)
    {
        program.Show(program.form2());
        QVERIFY(waitForActivation(&program.form2()));
        program.form2()
            .findChild<QScrollBar*>(QStringLiteral("HScroll1"))
            ->setValue(scrollPosition);
        program.Show(program.form3());
        QVERIFY(waitForActivation(&program.form3()));
    }

    Form3& form3() { return program.form3(); }
    Form4& form4() { return program.form4(); }
    DrawingArea* drawing()
    {
        return form4().findChild<DrawingArea*>(QStringLiteral("DrawingArea"));
    }

    void setEntry(const char* name, const QString& text)
    {
        form3().findChild<QLineEdit*>(QString::fromLatin1(name))->setText(text);
    }
    QLineEdit* plotField(const char* name)
    {
        return form4().findChild<QLineEdit*>(QString::fromLatin1(name));
    }
    void click(const char* button)
    {
        form4().findChild<CommandButton*>(QString::fromLatin1(button))->click();
    }

    // "AVANTI" on the entry window; true when it brought up the plot window.
    bool avanti()
    {
        form3().Command2_Click();
        return waitForActivation(&form4());
    }
    // "RIPRENDI" on the plot window, which the entry window's activation follows.
    bool riprendi()
    {
        click("Command1");
        return waitForActivation(&form3());
    }

    std::int16_t Miocolor() { return form3().Miocolor(); }

    // Before the program, so that no message of its own reaches a real box.
    MessageRecorder messages;
    Program program;
};

} // namespace velmora::test
