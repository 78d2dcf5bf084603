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

    void DrawWidth(int width)
    {
        if (width != m_drawWidth) {
            m_drawWidth = width;
            updatePen();
        }
    }
    int DrawWidth() const { return m_drawWidth; }
    void DrawStyle(int style) { m_drawStyle = style; }
    int DrawStyle() const { return m_drawStyle; }

    // The dot is the hot path of every curve. Its position comes out of a sine and a
    // cosine, which are calls: writing the pixels between two of them would spill the
    // scale and the image's address around every call, so the dot is held back and
    // written with a batch of others of the same pen, each mapped with one multiply each
    // way. Every other operation, a change of pen, and image() write the held dots first:
    // the order of the pixels is the order of the calls.
    void PSet(float x, float y, QRgb colour)
    {
        if (m_slowDots) {
            setDot(x, y, colour);
            return;
        }
        m_pending[m_pendingCount] = PendingDot{x, y, colour};
        if (++m_pendingCount == kPendingDots)
            writePendingDots();
        touch();
    }
    void Line(float x1, float y1, float x2, float y2, QRgb colour);
    void Line(float x1, float y1, float x2, float y2) { Line(x1, y1, x2, y2, m_foreground); }
    void Cls();

    void setBackground(QRgb colour);
    QRgb background() const { return m_background; }
    QRgb foreground() const { return m_foreground; }

    // The backing image. A copy the caller keeps is a snapshot: the next drawing operation
    // detaches the surface's own pixels from it.
    QImage image() const
    {
        writePendingDots();
        m_exposed = true;
        m_slowDots = true;
        return m_image;
    }

    // Every operation is appended here when set (tests read the exact stream).
    void setRecorder(std::vector<DrawOp>* recorder)
    {
        m_recorder = recorder;
        updateSlowDots();
    }
    // Called once when the image first changes after the last markPainted(): one repaint
    // request per handler, however many dots it draws.
    void setChangedCallback(std::function<void()> callback) { m_changed = std::move(callback); }
    void markPainted() { m_dirty = false; }

private:
    void touch()
    {
        if (!m_dirty)
            changed();
    }
    void changed();
    void updateSlowDots() { m_slowDots = m_recorder || m_exposed; }
    void updatePen();
    void updateFactors();
    // Points at the image's own pixels again, once a caller may hold a copy of it.
    void ownPixels();
    void setDot(float x, float y, QRgb colour);
    void writeSquare(double px, double py, QRgb colour) const;
    template <int Pen> void writeSquares(int count) const;
    // Part of the image already: writing them changes nothing that a caller can see.
    void writePendingDots() const;
    void plotLine(double x1, double y1, double x2, double y2, QRgb colour, int pen, bool dotted);

    QSize m_area;
    qreal m_dpr = 1.0;
    QImage m_image;
    QRgb* m_bits = nullptr;
    int m_width = 0;
    int m_height = 0;
    qsizetype m_stride = 0;
    mutable bool m_exposed = false;
    // Dots that cannot wait: recorded, or the pixels shared with a copy.
    mutable bool m_slowDots = false;
    UserScale m_scale;
    double m_xFactor = 1.0;
    double m_yFactor = 1.0;
    int m_drawWidth = 1;
    int m_pen = 1; // the pen's width in device pixels
    int m_drawStyle = 0;
    QRgb m_background = 0xffffffff;
    QRgb m_foreground = 0xff000000;
    struct PendingDot {
        float x, y;
        QRgb colour;
    };
    static constexpr int kPendingDots = 64;
    mutable PendingDot m_pending[kPendingDots];
    mutable int m_pendingCount = 0;
    std::vector<DrawOp>* m_recorder = nullptr;
    std::function<void()> m_changed;
    bool m_dirty = false;
};

} // namespace velmora
