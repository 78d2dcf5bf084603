#include "shell/application.h"

#include "messages/message_box.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace velmora {

void nameApplication(QCoreApplication& application)
{
    QCoreApplication::setApplicationName(QStringLiteral("velmora"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORA_VERSION));
    auto* translator = new QTranslator(&application);
    if (translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

void setUpApplication(QApplication& application)
{
    nameApplication(application);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.velmora.Velmora"));

    // The style the layouts are checked in: a desktop theme's own style would measure
    // buttons and fields otherwise.
    QApplication::setStyle(QStringLiteral("Fusion"));

    // The same families on every machine, so that a caption that fits here fits there.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8);
    QApplication::setFont(font);
}

} // namespace velmora
