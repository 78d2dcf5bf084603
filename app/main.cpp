#include "app/command_line.h"
#include "app/program.h"
#include "screen_reader/accessibility.h"
#include "shell/application.h"
#include "shell/interface_scale.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    if (const std::optional<int> answered = velmora::answerCommandLine(argc, argv))
        return *answered;
    // The scale chosen in the plot's menu: the toolkit reads it only as the application is made.
    velmora::applyInterfaceScale();
    QApplication application(argc, argv);
    velmora::setUpApplication(application);
    velmora::installAccessibility();
    if (const std::optional<int> refused = velmora::refuseUnknownArguments(application))
        return *refused;
    velmora::Program program;
    // "velmora lezione.velmora", as a file manager opens a lesson: its plot at once, the one
    // window that opens; a file that is no lesson has its message, and the program starts
    // at its title page as ever.
    const QString lesson = velmora::fileArgument(application);
    if (lesson.isEmpty() || !program.openLessonFile(lesson))
        program.start();
    return QApplication::exec();
}
