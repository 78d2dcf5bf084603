#pragma once

#include "raster/backing_image.h"
#include "raster/dot_batch.h"
#include "raster/line_hold.h"
#include "surface/canvas.h"
#include "surface/drawing_state.h"
#include "surface/user_scale.h"

#include <QImage>
#include <QRgb>
#include <QSize>

#include <functional>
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

// The same operation as the surface mapped it: in device pixels before any rounding, with
// its pen, style and the view it was clipped to. What a test hands a vector sink to compare
// a drawing drawn again with the one the surface received.
struct DeviceOp {
    enum class Kind { Dot, Line, Cls };
    Kind kind;
    double x1, y1, x2, y2; // a dot at (x1, y1)
    QRgb colour;
    int pen;
    bool dotted;
    int viewWidth, viewHeight;
};

// The drawing surface of a window: a user scale, a pen (width and style), dots, lines and
// clearing, all going into a backing image from which the window repaints itself, so the
// drawing survives being covered by another window or a message box.
//
// The backing image holds device pixels (the client area times the device pixel ratio);
// pen widths are in logical pixels. Dots and lines are written into the image's pixels
// directly (raster/raster.h), clipped in double precision, so a coordinate far outside
// the area costs nothing and a non-finite one draws nothing.
//
// Move-only: a copy would write into the pixels of the surface it was copied from. A
// surface moved from has no pixels (it draws nothing) until resizeArea() gives it some.
class Surface : public CanvasState<Surface> {
public:
    Surface();
    Surface(QSize logicalSize, qreal devicePixelRatio = 1.0);
    Surface(Surface&& other) noexcept;
    Surface& operator=(Surface&& other) noexcept;
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // The client area changed: the image grows to cover it and keeps what it holds, and
    // the pen takes the new ratio. The user scale keeps the mapping it had when it was set.
    void resizeArea(QSize logicalSize, qreal devicePixelRatio);
    QSize areaSize() const { return m_state.area; }
    qreal devicePixelRatio() const { return m_state.devicePixelRatio; }

    // ScaleMode, ScaleWidth, ScaleHeight, scale() and DrawStyle are CanvasState's.
    // A drawing drawn again here starts from the scale, pen, set of pens and ink it was first
    // drawn with; the surface keeps its own area and pixels.
    void begin(const DrawingState& state);
    // The pens of the next drawings: the standard ones or the projector view's.
    void setPens(Pens pens);
    Pens pens() const { return m_state.pens; }

    // Inline for the widths the windows draw with: a level line changes the pen twice.
    void DrawWidth(int width)
    {
        if (width == m_state.drawWidth)
            return;
        m_state.drawWidth = width;
        if (width >= 0 && width < kKnownPens)
            usePen(m_pens[width]);
        else
            updatePen();
    }
    int DrawWidth() const { return m_state.drawWidth; }

    // The area, scale and pen the next drawing is made with: what a window keeps with each
    // drawing to draw it again, as it was, into a file or for the printer.
    DrawingState drawingState() const
    {
        DrawingState state = m_state;
        state.view = QSize(m_backing.pixels().width, m_backing.pixels().height);
        return state;
    }

    // The hot path of every curve: the dot waits in a batch of its pen (docs/performance.md).
    // A dot of another pen, a change of scale, every other operation and image() write the
    // held dots first (behind the lines held, if any), and a held line keeps its place among
    // them: the order of the pixels is the order of the calls.
    // A dot that is not finite draws nothing and is not recorded; the batch's bounds test
    // rejects it, so the hot path pays nothing for it.
    void PSet(float x, float y, QRgb colour)
    {
        if (m_dotsNeedCheck) {
            checkedDot(x, y, colour);
            return;
        }
        if (m_dots.hold(x, y, colour))
            writeHeldDots();
    }
    void Line(float x1, float y1, float x2, float y2, QRgb colour);
    void Line(float x1, float y1, float x2, float y2) { Line(x1, y1, x2, y2, m_state.foreground); }
    void Cls();
    // The pixels of an image this surface handed out, in place of its own: what it showed
    // then, shown again.
    void restore(const QImage& pixels);

    void setBackground(QRgb colour);
    QRgb background() const { return m_background; }
    QRgb foreground() const { return m_state.foreground; }

    // The backing image. A copy the caller keeps is a snapshot: the next drawing operation
    // detaches the surface's own pixels from it.
    QImage image() const
    {
        writeHeld();
        m_dotsNeedCheck = m_recordedOrShared = m_linesNeedCheck = true;
        return m_backing.share();
    }

    // Every operation is appended here when set (tests read the exact stream).
    void setRecorder(std::vector<DrawOp>* recorder)
    {
        m_recorder = recorder;
        updateChecks();
    }
    // And here as mapped to device pixels.
    void setDeviceRecorder(std::vector<DeviceOp>* recorder)
    {
        m_deviceRecorder = recorder;
        updateChecks();
    }
    // Called once when the image first changes after the last markPainted(): one repaint
    // request per handler, however many dots it draws.
    void setChangedCallback(std::function<void()> callback) { m_changed = std::move(callback); }
    void markPainted()
    {
        m_dirty = false;
        m_dotsNeedCheck = true; // the next dot tells of the change
    }

    // Slanted lines wait in a hold, where a later copy of a line covers the earlier one
    // (docs/performance.md). Switched off, each line is written at once: the drawing as it
    // was before the hold, which tests compare the held one with.
    void setHoldingLines(bool on);
    // The most lines and dots the hold has kept at once.
    LineHold::Extent mostHeld() const { return m_lines.most(); }

private:
    friend class CanvasState<Surface>; // calls updateFactors() after a change of scale

    void touch()
    {
        if (!m_dirty)
            changed();
    }
    void changed();
    // Works out again which way the next dots and lines take: after a recorder, the owner
    // of the pixels, the pen, the hold or the view changed.
    void updateChecks()
    {
        m_recordedOrShared = m_recorder || m_deviceRecorder || m_backing.shared();
        const raster::PixelView& pixels = m_backing.pixels();
        m_linesNeedCheck =
            m_recordedOrShared || !m_holdingLines || !LineHold::fits(pixels.width, pixels.height);
        usePen(m_pen);
    }
    // The pen of the next dots and lines; a dot of it joins the batch at once only if the
    // held dots have it too.
    void usePen(int pen)
    {
        m_pen = pen;
        updateDotPath();
    }
    // A dot joins the batch at once only when the image is known to have changed since the
    // last repaint, so the hot path tests one flag.
    void updateDotPath() const
    {
        m_dotsNeedCheck = m_recordedOrShared || m_pen != m_dotsPen || !m_dirty;
    }
    // A dot that cannot go straight into the batch: recorded, or onto pixels shared with a
    // copy, of a pen other than the held dots', or the first change since the last repaint.
    // It is written at once or batched, whichever its case asks.
    void checkedDot(float x, float y, QRgb colour);
    void updatePen();
    // The pens table for the ratio and the set of pens, and the pen of the present width.
    void updatePens();
    // The user scale's mapping, after the held dots were written in the one they were set in.
    void updateFactors();
    // In the image already as far as a caller can tell: writing them changes nothing it sees.
    // Behind held lines, the dots join the hold, to keep their place after them. Not inline:
    // a curve's loop calls it from PSet, and keeps its registers for its own values.
    void writeHeldDots() const;
    // The held lines and dots, in the order they came.
    void writeHeld() const
    {
        writeHeldDots();
        m_lines.write(m_backing.pixels());
    }
    // The pixels become the surface's own again if a caller holds a copy of them.
    void ownPixels()
    {
        if (m_backing.shared())
            m_backing.own();
        if (m_recordedOrShared) // perhaps only since a copy of the pixels was let go
            updateChecks();
    }
    // Before an operation writes pixels: whatever is held goes first.
    void prepareWrite()
    {
        writeHeld();
        ownPixels();
    }
    void setDot(float x, float y, QRgb colour);
    // Any line, as the surface's state asks: recorded, written at once or held.
    void anyLine(float x1, float y1, float x2, float y2, QRgb colour);
    DeviceOp deviceOp(DeviceOp::Kind kind, float x1, float y1, float x2, float y2, QRgb colour,
                      bool dotted) const;

    // The move assignment names every member, and CanvasState's m_state with them.
    BackingImage m_backing;
    // The next dot cannot go straight into the batch: PSet hands it to checkedDot(), which
    // says why. So it is while recorded or on pixels shared with a copy, for a pen other
    // than the held dots', and until the first change after a repaint.
    mutable bool m_dotsNeedCheck = true;
    // Recorded, or on pixels shared with a copy: a dot is written at once rather than
    // batched, and no line goes straight to the hold.
    mutable bool m_recordedOrShared = false;
    // The next line cannot go straight to the hold: Line hands it to anyLine(). So it is
    // while recorded or shared, with the hold switched off, or in a view too wide for it.
    mutable bool m_linesNeedCheck = true;
    double m_xFactor = 1.0;
    double m_yFactor = 1.0;
    int m_pen = 1; // the pen's width in device pixels
    // The pen the held dots were set with: a change of pen leaves them in their batch until
    // a dot of the new pen comes (a level line changes the pen for itself alone, and back).
    mutable int m_dotsPen = 1;
    // The pens of the widths the windows draw with, at the present ratio and in the present
    // set: a level line changes the pen twice.
    static constexpr int kKnownPens = 4;
    int m_pens[kKnownPens] = {1, 1, 2, 3};
    QRgb m_background = 0xffffffff;
    mutable DotBatch m_dots;
    mutable LineHold m_lines;
    bool m_holdingLines = true;
    std::vector<DrawOp>* m_recorder = nullptr;
    std::vector<DeviceOp>* m_deviceRecorder = nullptr;
    std::function<void()> m_changed;
    bool m_dirty = false;
};

static_assert(RedrawCanvas<Surface>);

} // namespace velmora
