#pragma once

// Answering the toolkit's modal dialogs from a test, once they are up, through what the
// toolkit documents of them.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <functional>

namespace velmora::test {

// Answers the next modal dialog of the kind once it is shown: answer gets it while it is
// open.
template <class Dialog> void answerWhenShown(std::function<void(Dialog&)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(*dialog);
        }
    });
    timer->start();
}

// A type chosen in the file dialog as the user chooses it in the list of types: the dialog
// shows it, and says which the user chose.
inline void chooseFileType(QFileDialog& dialog, const QString& filter)
{
    dialog.selectNameFilter(filter);
    emit dialog.filterSelected(filter);
}

// The file named in the dialog, as if typed in its field: from the nearest folder of its
// path that is there, since the dialog cannot show one that is not.
inline void nameTheFile(QFileDialog& dialog, const QString& fileName)
{
    QString folder = QFileInfo(fileName).absolutePath();
    while (!QFileInfo(folder).isDir())
        folder = QFileInfo(folder).absolutePath();
    // The toolkit leaves alone a name the user is typing: nobody is typing now.
    if (QWidget* typing = dialog.focusWidget())
        typing->clearFocus();
    dialog.setDirectory(folder);
    dialog.selectFile(QDir(folder).relativeFilePath(fileName));
}

// Accepted as by its button or the Return key: the dialog's own accept, which the file
// dialog overrides (out of reach under its own name) to check the name first.
inline void acceptDialog(QDialog& dialog)
{
    dialog.accept();
}

// The file dialog's answer: a type chosen first if given, the file named, and the dialog
// accepted as by the Return key.
inline void chooseInFileDialog(const QString& fileName, const QString& filter = {})
{
    answerWhenShown<QFileDialog>([fileName, filter](QFileDialog& dialog) {
        if (!filter.isEmpty())
            chooseFileType(dialog, filter);
        nameTheFile(dialog, fileName);
        acceptDialog(dialog);
    });
}

} // namespace velmora::test
