#pragma once

#include "trial/slider_scale.h"
#include "trial/trial_picture.h"

#include <QFrame>
#include <QString>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

class ActivationTracker;
class Announcer;
class DrawingArea;
class SpokenValueBar;

// "Prova le costanti": a slider and a field for each of the six constants and O', and the
// curves they give tried over the figure at every change, as the next activation would draw
// them, on a picture the drawing shows in place of the figure. While a slider moves, a long
// run is drawn only in part, and whole once the slider rests. "Aggiungi al disegno" hands the
// values to the window, which draws them as an ordinary run; closing drops the trial, and the
// figure is shown again as it was.
class TrialPanel : public QFrame {
    Q_OBJECT
public:
    // What the window gives: the look of its next activation, and what adds the values to
    // its drawing.
    struct Window {
        std::function<plot::TrialLook()> look;
        std::function<void(const plot::TrialValues&)> add;
    };
    TrialPanel(QWidget& window, ActivationTracker& activation, DrawingArea& drawing,
               Announcer& announcer, Window hooks);

    // Opens over the drawing with these values, the focus on the first slider.
    void open(const plot::TrialValues& start);
    // The trial dropped, the figure shown again and the focus back on the drawing.
    void close();
    bool isOpen() const { return m_picture.has_value(); }
    // The figure changed under the trial (a drawing, an undo, another palette or size): it
    // becomes the trial's base, and the trial is drawn again over it.
    void follow();
    // The rest of a partial trial drawn at once rather than when the slider has rested.
    void completeTrial();
    bool completionPending() const { return m_rest.isActive(); }

    plot::TrialValues values() const;
    // The trial's picture while open.
    const plot::TrialPicture* picture() const { return m_picture ? &*m_picture : nullptr; }
    plot::TrialPicture* picture() { return m_picture ? &*m_picture : nullptr; }
    // The line under the sliders: a partial trial, or why a field was refused.
    QString status() const;

signals:
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        QLabel* caption = nullptr;
        SpokenValueBar* slider = nullptr;
        QLineEdit* field = nullptr;
        plot::SliderScale scale;
        double value = 0;
        QString text;
    };

    void buildRows();
    void buildButtons();
    void setRow(std::size_t row, double value, const QString& text);
    void sliderMoved(std::size_t row);
    void fieldRead(std::size_t row);
    void refuse(std::size_t row, const QString& why);
    // The trial drawn again over its base, its run stopped after most steps (none: whole).
    void redraw(std::optional<std::uint64_t> most);
    void showProgress();
    QString partialWords() const;
    // A value said once after its change, with the news of a partial trial the first time.
    void tell(const QString& words);
    void focusOrder();

    QWidget& m_window;
    ActivationTracker& m_activation;
    DrawingArea& m_drawing;
    Announcer& m_announcer;
    Window m_hooks;
    std::array<Row, 8> m_rows;
    QLabel* m_status;
    QPushButton* m_add;
    QPushButton* m_close;
    std::optional<plot::TrialPicture> m_picture;
    // Single shot: the slider has rested since the last change.
    QTimer m_rest;
    // Said once while the trial stays partial.
    bool m_partialTold = false;
    // Set while the sliders are put where the values are: no change of theirs is the user's.
    bool m_placingSliders = false;
};

} // namespace velmora
