#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace velmora {

// "Salva lezione...": where to save a lesson offered under name (without its extension), in
// the toolkit's own dialog over parent, in the folder of the last lesson saved or opened
// (kept between runs), else the documents folder. A name typed without ".velmora" takes it.
std::optional<QString> askWhereToSaveLesson(QWidget* parent, const QString& name);
// "Apri lezione...": which lesson to open, in the same folder.
std::optional<QString> askWhichLessonToOpen(QWidget* parent);
// The folder of a lesson just saved or opened, for the next dialog.
void rememberLessonFolder(const QString& fileName);

} // namespace velmora
