#pragma once

#include "shell/activation.h"
#include "shell/form_window.h"
#include "shell/navigation.h"
#include "surface/dialogs.h"

#include <QStringList>

#include <functional>

namespace velmora::test {

// The windows' navigation without the program: it shows nothing, and counts what it was
// asked for.
class StandAloneNavigation final : public Navigation {
public:
    void showCalibration() override { ++shown; }
    void showEntry() override { ++shown; }
    void showPlot() override { ++shown; }
    void End() override { ended = true; }
    ActivationTracker& activation() override { return tracker; }

    ActivationTracker tracker;
    int shown = 0;
    bool ended = false;
};

// A window of the program's own that counts the runs of its activation handler.
class CountingWindow : public FormWindow {
public:
    CountingWindow(Navigation& navigation, const QString& caption)
        : FormWindow(navigation, caption, Opens::Normal)
    {
        resize(300, 200);
    }
    void Form_Activate() override { ++activations; }
    int activations = 0;
};

// Catches every message the program shows while it lives, in order, and answers each at
// once (as if OK were clicked), optionally running a check while the box would be open.
class MessageRecorder {
public:
    explicit MessageRecorder(std::function<void(const QString&)> whileOpen = {})
        : m_whileOpen(std::move(whileOpen))
    {
        m_previous = setMessageSink([this](const QString& prompt) {
            m_messages.append(prompt);
            if (m_whileOpen)
                m_whileOpen(prompt);
        });
    }
    ~MessageRecorder() { setMessageSink(std::move(m_previous)); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    const QStringList& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

private:
    std::function<void(const QString&)> m_whileOpen;
    MessageSink m_previous;
    QStringList m_messages;
};

} // namespace velmora::test
