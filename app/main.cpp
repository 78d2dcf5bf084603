#include "app/program.h"
#include "shell/application.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    velmora::setUpApplication(application);
    velmora::Program program;
    program.start();
    return QApplication::exec();
}
