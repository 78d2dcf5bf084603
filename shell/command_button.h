#pragma once

#include <QPushButton>

#include <functional>

namespace velmora {

// A push button whose caption wraps onto more lines when it is longer than the button,
// and whose Value reads true while its own click handler runs, false at any other time.
class CommandButton : public QPushButton {
    Q_OBJECT
public:
    CommandButton(const QString& caption, QWidget* parent);

    void onClick(std::function<void()> handler) { m_handler = std::move(handler); }
    bool Value() const { return m_value; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void runHandler();

    std::function<void()> m_handler;
    bool m_value = false;
};

} // namespace velmora
