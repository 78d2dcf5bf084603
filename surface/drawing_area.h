#pragma once

#include "surface/surface.h"

#include <QWidget>

namespace velmora {

// The part of a window that shows its drawing surface: it covers the whole client area
// beneath the window's controls and repaints from the backing image.
class DrawingArea : public QWidget {
    Q_OBJECT
public:
    explicit DrawingArea(QWidget* window);

    Surface& surface() { return m_surface; }
    const Surface& surface() const { return m_surface; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followWindow();

    Surface m_surface;
};

} // namespace velmora
