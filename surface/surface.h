#pragma once

#include "surface/user_scale.h"

#include <QImage>
#include <QRgb>
#include <QSize>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace velmora {

// One drawing operation as a window issued it, in user units: what a test reads back to
// check the exact stream of dots and lines of an update.
struct DotOp {
    float x, y;
    QRgb colour;
    int width;
    friend bool operator==(const DotOp&, const DotOp&) = default;
};
struct LineOp {
    float x1, y1, x2, y2;
    QRgb colour;
    int width;
    bool dotted;
    friend bool operator==(const LineOp&, const LineOp&) = default;
};
struct ClsOp {
    friend bool operator==(const ClsOp&, const ClsOp&) = default;
};
using DrawOp = std::variant<DotOp, LineOp, ClsOp>;

// The drawing surface of a window: a user scale, a pen (width and style), dots, lines and
// clearing, all going into a backing image from which the window repaints itself, so the
// drawing survives being covered by another window or a message box.
//
// The backing image holds device pixels (the client area times the device pixel ratio);
// pen widths are in logical pixels. Dots and lines are written into the image's pixels
// directly, with clipping done here in double precision, so a coordinate far outside the
// area costs nothing and a non-finite one draws nothing.
class Surface {
public:
    static constexpr int kDotted = 2;
    static constexpr int kUserMode = 0;
    static constexpr int kCentimetreMode = 7;

    Surface();
    Surface(QSize logicalSize, qreal devicePixelRatio = 1.0);

    // The client area changed: the image grows to cover it and keeps what it holds.
    // The user scale keeps the mapping it had when it was set.
    void resizeArea(QSize logicalSize, qreal devicePixelRatio);
    QSize areaSize() const { return m_area; }
    qreal devicePixelRatio() const { return m_dpr; }

    void ScaleMode(int mode);
    void ScaleWidth(float width);
    void ScaleHeight(float height);
    float ScaleWidth() const { return m_scale.scaleWidth; }
    float ScaleHeight() const { return m_scale.scaleHeight; }
    const UserScale& scale() const { return m_scale; }

    void DrawWidth(int width);
    int DrawWidth() const { return m_drawWidth; }
    void DrawStyle(int style) { m_drawStyle = style; }
    int DrawStyle() const { return m_drawStyle; }

    void PSet(float x, float y, QRgb colour);
    void Line(float x1, float y1, float x2, float y2, QRgb colour);
    void Line(float x1, float y1, float x2, float y2) { Line(x1, y1, x2, y2, m_foreground); }
    void Cls();

    void setBackground(QRgb colour);
    QRgb background() const { return m_background; }
    QRgb foreground() const { return m_foreground; }

    const QImage& image() const { return m_image; }

    // Every operation is appended here when set (tests read the exact stream).
    void setRecorder(std::vector<DrawOp>* recorder) { m_recorder = recorder; }
    // Called once when the image first changes after the last markPainted(): one repaint
    // request per handler, however many dots it draws.
    void setChangedCallback(std::function<void()> callback) { m_changed = std::move(callback); }
    void markPainted() { m_dirty = false; }

private:
    void touch();
    int penPixels() const;
    void fillSquare(int left, int top, int size, QRgb colour);
    void plotLine(double x1, double y1, double x2, double y2, QRgb colour, int pen, bool dotted);

    QSize m_area;
    qreal m_dpr = 1.0;
    QImage m_image;
    UserScale m_scale;
    int m_drawWidth = 1;
    int m_drawStyle = 0;
    QRgb m_background = 0xffffffff;
    QRgb m_foreground = 0xff000000;
    std::vector<DrawOp>* m_recorder = nullptr;
    std::function<void()> m_changed;
    bool m_dirty = false;
};

} // namespace velmora
