#pragma once

// A lesson as the text of a file (docs/lesson-format.md): JSON that a person can read and
// a diff can show, which begins with the same bytes in every lesson so that a file is known
// by its content as well as by its name.

#include "lesson/lesson.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>

namespace velmora {

// The version of the format this program writes and reads. A newer minor version only adds
// fields, which are ignored; a newer major one is refused.
inline constexpr int kLessonFormatMajor = 1;
inline constexpr int kLessonFormatMinor = 0;

// The limits of what a lesson may hold. A file is refused before it is read whole above
// the first; the drawings are counted before any is read; the steps of all the runs bound
// how long the program draws the lesson again.
inline constexpr qint64 kMaxLessonBytes = 4'000'000;
inline constexpr std::size_t kMaxLessonDrawings = 1000;
inline constexpr std::uint64_t kMaxLessonSteps = 10'000'000'000;
// A field's text: as long as a line edit takes.
inline constexpr qsizetype kMaxFieldText = 32767;
// The ratio the calibration may have set, wider than its bar.
inline constexpr double kMaxLessonRatio = 10;

// The lesson's text, in UTF-8.
QByteArray writeLesson(const Lesson& lesson);

// The lesson of a text, or why it is none: a message in Italian naming what is wrong, to
// follow the file's name.
std::variant<Lesson, QString> readLesson(const QByteArray& bytes);

// Why a text longer than kMaxLessonBytes is no lesson, which a file's size tells before it
// is read.
QString lessonTooLarge();

} // namespace velmora
