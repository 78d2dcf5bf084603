#pragma once

#include <QObject>
#include <QPoint>
#include <QString>

class QAction;
class QMenu;

namespace velmora {

class DrawingArea;

// The drawing's own commands: "Salva immagine..." (Ctrl+S), "Copia immagine" (Ctrl+C) and
// "Stampa..." (Ctrl+P), on a menu over the drawing (the right button, or the Menu key or
// Shift+F10 while the drawing has the focus) and as shortcuts of its window. While a text
// field has the focus, Ctrl+C is the field's own copy. The dialogs are the toolkit's own;
// like message boxes they are none of the program's windows, so closing them runs no
// activation handler, and nothing of the drawing changes.
class FigureMenu : public QObject {
    Q_OBJECT
public:
    // name: the file name offered first, without its extension.
    FigureMenu(DrawingArea* area, const QString& name);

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void popUp(const QPoint& at, bool byKeyboard);

    DrawingArea* m_area;
    QString m_name;
    QMenu* m_menu;
    QAction* m_save;
    QAction* m_copy;
    QAction* m_print;
};

} // namespace velmora
