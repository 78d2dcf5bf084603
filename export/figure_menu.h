#pragma once

#include "figure/figure.h"
#include "surface/zoomed_canvas.h"

#include <QObject>
#include <QPoint>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QMenu;

namespace velmora {

class ActivationTracker;
class Announcer;
class DrawingArea;
class VectorSink;

// Asked between the steps of a drawing drawn again, with how far it has come (done of
// total); false ends it.
using KeepDrawing = std::function<bool(double done, double total)>;
// A window's drawing since its last Cls, drawn again into a sink from the records it kept
// when this was made, as the view shows it; false when keepGoing ended it.
using DrawAgain =
    std::function<bool(VectorSink& sink, const ZoomView& view, const KeepDrawing& keepGoing)>;

// What a window tells the menu of its drawing.
struct FigureSource {
    // What the figure is, for the files' titles: "Grafico", "Calibrazione".
    QString title;
    // The file name offered, without its extension: one that tells figures apart.
    std::function<QString()> name;
    // The records of this moment, to draw the figure again now or later.
    std::function<DrawAgain()> records;
};

// The drawing's own commands: "Salva immagine..." (Ctrl+S), "Copia immagine" (Ctrl+C) and
// "Stampa..." (Ctrl+P), on a menu over the drawing (the right button, or the Menu key or
// Shift+F10 while the drawing has the focus) and as shortcuts of its window. While a text
// field has the focus, Ctrl+C is the field's own copy. The dialogs are the toolkit's own;
// like message boxes they are none of the program's windows, so closing them runs no
// activation handler, and nothing of the drawing changes.
//
// A saved file and a copy are confirmed through the window's announcer, in the words a
// screen reader speaks whatever has the focus: "Immagine salvata: grafico.png nella
// cartella Immagini", "Immagine copiata". A file that could not be saved has its message
// box instead, and a save given up says nothing.
//
// What leaves is what the drawing shows: a closer look, magnified, as it is seen; the save
// dialog offers the whole figure too.
//
// The pixels leave as they are. The dots and lines of the SVG, the PDF and the printed page
// are drawn again from the window's records (source.records), only when one of them is asked
// for: under the progress dialog of a long run, whose "Annulla" writes and prints nothing;
// for the clipboard, only when a program asks for the SVG.
class FigureMenu : public QObject {
    Q_OBJECT
public:
    FigureMenu(DrawingArea* area, ActivationTracker& activation, Announcer& announcer,
               FigureSource source);

    QMenu* menu() const { return m_menu; }
    QAction* saveAction() const { return m_save; }
    QAction* copyAction() const { return m_copy; }
    QAction* printAction() const { return m_print; }

    // Asks for a file name and saves the drawing there, in the format of its extension.
    void save();
    // Puts the drawing on the clipboard, as an image and as SVG.
    void copy();
    // Asks for a printer and prints the drawing fitted to the page.
    void print();

    // The figure as it is now, as shown or whole, its dots and lines drawn again; none when
    // the user cancelled the drawing under its progress dialog.
    std::optional<Figure> vectorFigure(bool whole = false) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void popUp(const QPoint& at, bool byKeyboard);

    // The title and the spoken description the files carry.
    FigureOptions describedOptions() const;
    // Tells the news once the window is the active one again, after the dialog that was
    // over it: a screen reader reads the window's focus as it comes back, and would speak
    // that over news told before.
    void confirm(const QString& news);
    void tellWaiting();

    DrawingArea* m_area;
    ActivationTracker& m_activation;
    Announcer& m_announcer;
    FigureSource m_source;
    // A confirmation waiting for the window to be active again.
    QString m_waiting;
    QMenu* m_menu;
    QAction* m_save;
    QAction* m_copy;
    QAction* m_print;
};

} // namespace velmora
