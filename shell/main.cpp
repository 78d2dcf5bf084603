/*
 * Starts the program on a prepared QApplication, which is declared first and so outlives it.
 */
#include "shell/application.h"
#include "shell/program.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    velmora::setUpApplication(application);
    velmora::Program program;
    program.start();
    return QApplication::exec();
}
