#pragma once

#include "figure/figure.h"

#include <QString>
#include <QStringList>

#include <cstddef>

#include <optional>

class QFileDialog;
class QWidget;

namespace velmora {

// What the user chose in the save dialog: the file, and how the figure leaves in it.
struct SaveChoice {
    QString fileName;
    FigureOptions::Background background = FigureOptions::Background::White;
    int scale = 1;
    bool crop = false;
    // The whole figure rather than the closer look the drawing shows.
    bool wholeFigure = false;
};

// Asks, in the toolkit's own dialog over parent, where and how to save a figure offered
// under name (without its extension). The folder and the type of the last save, kept
// between runs in the program's settings, come first. While the drawing shows a closer look
// (zoomed), the dialog asks whether that view or the whole figure is saved. None when the
// user gives up.
std::optional<SaveChoice> askWhereToSave(QWidget* parent, const QString& name, bool zoomed = false);

// The folder the last file was saved in, kept between runs; else the pictures folder, or
// home.
QString lastSaveFolder();

// What every save dialog of the program shares: the toolkit's own dialog, in Italian with the
// rest of the program, saving one file into the folder of the last save, its types listed
// with the one last chosen among them (kept under typeKey) selected, and the list's headings
// whole. Returns the index of the type selected.
std::size_t prepareSaveDialog(QFileDialog& dialog, const QStringList& types, const char* typeKey);
// The index of a type in the list; the first for one not in it.
std::size_t indexOfType(const QStringList& types, const QString& type);
// Once such a dialog is accepted: the folder of the file chosen and its type, for the next.
void rememberSave(const QFileDialog& dialog, const char* typeKey);

} // namespace velmora
