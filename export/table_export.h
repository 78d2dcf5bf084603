#pragma once

#include "curves/plot_drawing.h"

#include <QString>

class QWidget;

namespace velmora {

class ActivationTracker;
class Announcer;

// "Esporta tabella dei punti...": asks in the toolkit's own dialog over window where to
// save the table of the run's steps, offered under name (with or without ".csv") in the
// folder of the last saved file, an image's too, and with the type last chosen: the table
// for a spreadsheet in Italian or with the decimal point. A long table is written under the
// progress dialog, whose "Annulla" leaves no file. A file that could not be written has its
// message box; a saved one is told through the window's announcer once the window is the
// active one again, "Tabella salvata: grafico-BETA0-170.csv nella cartella Documenti".
void exportRunTable(QWidget* window, ActivationTracker& activation, Announcer& announcer,
                    const plot::BlendRecord& run, const QString& name);

// What is told once a table is saved.
QString tableSavedMessage(const QString& fileName);

} // namespace velmora
