// The yardstick for the program's start: a minimal Qt Widgets program with one window and
// one button.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(778, 571);
    QPushButton button(QStringLiteral("AVANTI"), &window);
    button.setGeometry(240, 376, 193, 57);
    window.show();
    return QApplication::exec();
}
