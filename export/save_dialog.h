#pragma once

#include "figure/figure.h"

#include <QString>

#include <optional>

class QWidget;

namespace velmora {

// What the user chose in the save dialog: the file, and how the figure leaves in it.
struct SaveChoice {
    QString fileName;
    FigureOptions::Background background = FigureOptions::Background::White;
    int scale = 1;
    bool crop = false;
};

// Asks, in the toolkit's own dialog over parent, where and how to save a figure offered
// under name (without its extension). The folder and the type of the last save, kept
// between runs in the program's settings, come first. None when the user gives up.
std::optional<SaveChoice> askWhereToSave(QWidget* parent, const QString& name);

// The folder the last file was saved in, kept between runs; else the pictures folder, or
// home.
QString lastSaveFolder();

} // namespace velmora
