#pragma once

// A lesson as a file: saved whole or not at all, and opened only after what the file is and
// how large it is have been looked at.

#include "lesson/lesson.h"

#include <QString>

#include <variant>

namespace velmora {

// Writes the lesson under fileName through a temporary file in the same folder that takes
// the name only once it is complete. Empty on success, otherwise why it failed, in Italian,
// in the words of a failed image: to follow "Impossibile salvare il file ...: ".
QString saveLesson(const Lesson& lesson, const QString& fileName);

// The lesson in the file, or why there is none, in Italian, to follow the file's name. A file
// too large for a lesson is refused before it is read.
std::variant<Lesson, QString> openLesson(const QString& fileName);

// The message for a lesson that could not be opened.
QString openFailedMessage(const QString& fileName, const QString& reason);

} // namespace velmora
