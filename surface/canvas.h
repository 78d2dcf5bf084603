#pragma once

#include "surface/drawing_state.h"

#include <QRgb>

#include <concepts>

namespace velmora {

// What the windows' drawing code asks of whatever it draws on: the user scale, set and read
// back, the pen's width and style, dots and lines. The window's surface is one, and so is
// the vector sink that draws a figure again for its files, so one drawing code serves both.
template <class C>
concept Canvas = requires(C& canvas, const C& drawn, int value, float x, float y, QRgb colour)
{
    canvas.ScaleMode(value);
    canvas.ScaleWidth(x);
    canvas.ScaleHeight(y);
    requires std::same_as<decltype(drawn.ScaleWidth()), float>;
    requires std::same_as<decltype(drawn.ScaleHeight()), float>;
    canvas.DrawWidth(value);
    canvas.DrawStyle(value);
    canvas.PSet(x, y, colour);
    canvas.Line(x, y, x, y);
    canvas.Line(x, y, x, y, colour);
};

// A canvas that recorded drawings are drawn again onto: each record begins from the drawing
// state it was first drawn in, so that its dots and lines land where they did.
template <class C>
concept RedrawCanvas = Canvas<C> && requires(C& canvas, const DrawingState& state)
{
    canvas.begin(state);
};

// The drawing state of a canvas and the operations that only set or read it: the user
// scale, the pen's style, and the constants of the modes and the style. The surface and the
// vector sink derive from it naming themselves, and each maps a new scale in its own
// updateFactors(), called through that name: no virtual call, and the dots never pass here.
template <class Derived> class CanvasState {
public:
    static constexpr int kDotted = DrawingState::kDotted;
    static constexpr int kUserMode = DrawingState::kUserMode;
    static constexpr int kCentimetreMode = DrawingState::kCentimetreMode;

    void ScaleMode(int mode)
    {
        m_state.ScaleMode(mode);
        derived().updateFactors();
    }
    void ScaleWidth(float width)
    {
        m_state.ScaleWidth(width);
        derived().updateFactors();
    }
    void ScaleHeight(float height)
    {
        m_state.ScaleHeight(height);
        derived().updateFactors();
    }
    float ScaleWidth() const { return m_state.scale.scaleWidth; }
    float ScaleHeight() const { return m_state.scale.scaleHeight; }
    const UserScale& scale() const { return m_state.scale; }
    void DrawStyle(int style) { m_state.drawStyle = style; }
    int DrawStyle() const { return m_state.drawStyle; }

protected:
    CanvasState() = default;

    DrawingState m_state;

private:
    Derived& derived() { return static_cast<Derived&>(*this); }
};

} // namespace velmora
