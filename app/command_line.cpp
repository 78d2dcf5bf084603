#include "app/command_line.h"

#include "shell/application.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace velmora {

namespace {

constexpr int kUsageError = 2;

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Mostra questo aiuto.")};
    // Listed after the help option.
    QCommandLineOption version = (parser.addOption(help), parser.addVersionOption());

    Parser()
    {
        parser.setApplicationDescription(QStringLiteral(
            "Una curva costruita punto per punto, alla maniera di Bezier, fra un'ellisse e "
            "una parabola:\nla calibrazione dello schermo, le sei costanti, il grafico."));
    }

    QString helpText() const
    {
        return parser.helpText() +
               QStringLiteral("\nValgono anche le opzioni di Qt, per esempio -platform, -style "
                              "o -reverse.\n");
    }
};

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

std::optional<int> answerInformationOptions(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    nameApplication(application);
    Parser p;
    // The toolkit's own options are still in place here, and the parser does not know
    // them: they are told apart from unknown ones later.
    p.parser.parse(QCoreApplication::arguments());
    if (p.parser.isSet(p.help)) {
        print(stdout, p.helpText());
        return 0;
    }
    if (p.parser.isSet(p.version)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()));
        return 0;
    }
    return std::nullopt;
}

std::optional<int> refuseUnknownArguments(const QCoreApplication& application)
{
    Parser p;
    QString why;
    if (!p.parser.parse(application.arguments()))
        why = p.parser.errorText();
    else if (!p.parser.positionalArguments().isEmpty())
        why = QCoreApplication::translate("velmora", "Argomento inatteso: %1")
                  .arg(p.parser.positionalArguments().first());
    if (why.isEmpty())
        return std::nullopt;
    print(
        stderr,
        QStringLiteral("%1: %2\n\n%3").arg(QCoreApplication::applicationName(), why, p.helpText()));
    return kUsageError;
}

} // namespace velmora
