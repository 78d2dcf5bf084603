#include "app/command_line.h"
#include "app/program.h"
#include "screen_reader/accessibility.h"
#include "shell/application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (const std::optional<int> answered = velmora::answerCommandLine(argc, argv))
        return *answered;
    QApplication application(argc, argv);
    velmora::setUpApplication(application);
    velmora::installAccessibility();
    if (const std::optional<int> refused = velmora::refuseUnknownArguments(application))
        return *refused;
    velmora::Program program;
    program.start();
    // "velmora lezione.velmora", as a file manager opens a lesson: the title page first,
    // then the lesson's plot, or the message of a file that is no lesson.
    if (const QString lesson = velmora::fileArgument(application); !lesson.isEmpty())
        program.openLesson(lesson);
    return QApplication::exec();
}
