#pragma once

// A blend run's steps as a table for a spreadsheet or a program: for every step the run
// took, its angles, its weight, the ellipse, parabola and blend points, whether it drew a
// dot and whether that dot got a level line. The numbers come from the run's own arithmetic,
// each written with the fewest digits that read back to the same double.

#include "curves/plot_drawing.h"

#include <QString>

#include <functional>

class QIODevice;

namespace velmora {

// How the numbers and fields are written. Italian: fields apart by ";" and the decimal
// comma, as a spreadsheet in Italian reads a double-clicked file into numbers. English:
// "," and the decimal point, as most programs and spreadsheets elsewhere read them.
enum class TableConvention { Italian, English };

// Asked every few thousand steps with how far the table has come (done of total steps);
// false ends the writing.
using KeepWriting = std::function<bool(double done, double total)>;

// The table of the run written to device: the header and one line per step taken. False
// when keepGoing ended it or the device refused a write; what went before is on the device.
bool writeRunTable(QIODevice& device, const plot::BlendRecord& run, TableConvention convention,
                   const KeepWriting& keepGoing = {});

// The table written under fileName, to a temporary file in the same folder that takes the
// name only once it is complete: given up or failed, it leaves no file and a file already
// there as it was. Empty on success, otherwise why not, in Italian, to follow "Impossibile
// salvare il file ...: ".
QString saveRunTable(const plot::BlendRecord& run, const QString& fileName,
                     TableConvention convention, const KeepWriting& keepGoing = {});

} // namespace velmora
