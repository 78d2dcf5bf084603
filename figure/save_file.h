#pragma once

#include "figure/figure.h"

#include <QString>

class QSaveFile;

namespace velmora {

// Writes the figure under fileName in the format its name asks for, to a temporary file
// in the same folder that takes the name only once it is complete. Empty on success,
// otherwise why it failed, in Italian, to follow "Impossibile salvare il file ...: ".
QString saveFigure(const Figure& figure, const QString& fileName,
                   const FigureOptions& options = {});

// The message for a file that could not be saved.
QString saveFailedMessage(const QString& fileName, const QString& reason);

// What is told once a file is saved: its name and the name of its folder, "Immagine
// salvata: grafico.png nella cartella Immagini"; the home folder is the personal one, and
// a folder without a name of its own (the disk's root) is told by its path.
QString savedMessage(const QString& fileName);

// Where a saved file lies, in the words of that message: "nella cartella Immagini".
QString inFolderWords(const QString& fileName);

// What the writers of the program's files share. Why nothing can be written under the name
// at all (its folder is not there, or it names a folder); empty when nothing stands in the
// way. And why a file being written under it failed, in the user's words; bytes is what
// was to be written.
QString refusedTarget(const QString& fileName);
// Writes bytes under fileName, whole or not at all, as saveFigure does once the figure's
// bytes are made: empty on success, else why not.
QString saveWhole(const QByteArray& bytes, const QString& fileName);
QString writeFailure(const QSaveFile& file, qint64 bytes);

} // namespace velmora
