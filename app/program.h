#pragma once

#include "shell/activation.h"
#include "shell/navigation.h"
#include "shell/shared_values.h"
#include "sound/sink.h"

#include <memory>

namespace velmora {

class FormWindow;
class Form1;
class Form2;
class Form3;
class Form4;

// The composition root: the program's four windows, each created the first time it is
// asked for and kept until the program ends, the values they hand on to one another, and
// the activation rule that runs their handlers. The windows reach each other only through
// the Navigation this implements.
class Program final : public Navigation {
public:
    // The sound goes to the desktop's sound server.
    Program();
    // The sound goes to the sinks that sound opens (a file, for a test).
    explicit Program(sound::SinkFactory sound);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Start-up: the title page, in the normal state.
    void start();

    Form1& form1();
    Form2& form2();
    Form3& form3();
    Form4& form4();
    bool hasForm2() const { return m_form2 != nullptr; }
    bool hasForm3() const { return m_form3 != nullptr; }
    bool hasForm4() const { return m_form4 != nullptr; }

    // Brings the window to the front and makes it the active window; a window not yet
    // shown, or closed with its close box, opens as its layout says (maximised or not).
    void Show(FormWindow& window);
    void showCalibration() override;
    void showEntry() override;
    void showPlot() override;
    void showTypedConstants() override;
    void openLesson(const QString& fileName = {}) override;
    // The lesson in that file opened and its plot shown; false, after the file's message,
    // when it is no lesson.
    bool openLessonFile(const QString& fileName);
    void End() override;
    bool ended() const { return m_ended; }

    ActivationTracker& activation() override { return m_activation; }
    SharedValues& values() { return m_values; }

private:
    ActivationTracker m_activation;
    SharedValues m_values;
    sound::SinkFactory m_sound;
    std::unique_ptr<Form1> m_form1;
    std::unique_ptr<Form2> m_form2;
    std::unique_ptr<Form3> m_form3;
    std::unique_ptr<Form4> m_form4;
    bool m_ended = false;
};

} // namespace velmora
