#include "app/command_line.h"

#include "shell/application.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <array>
#include <cstdio>
#include <string_view>
#include <vector>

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
        parser.addPositionalArgument(QStringLiteral("file"),
                                     QStringLiteral("La lezione da aprire, un file .velmora."),
                                     QStringLiteral("[file]"));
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

// How a toolkit option is followed by its value.
enum class Value {
    None,       // -reverse
    Next,       // -platform offscreen
    NextOrJoin, // -style Fusion, -style=Fusion
    Join,       // -fontengine=freetype
};

struct ToolkitOption {
    std::string_view name;
    Value value;
};

// The options the GUI application takes out of the command line, spelt as it reads them, so
// that neither one of them nor its value is taken for an unknown option or an argument
// before there is a display. The platforms' own are here too (X11's, and -dialogs and
// -fontengine): where the platform in use does not take one, the later check refuses it.
constexpr std::array kToolkitOptions{
    ToolkitOption{"platform", Value::Next},
    ToolkitOption{"platformpluginpath", Value::Next},
    ToolkitOption{"platformtheme", Value::Next},
    ToolkitOption{"plugin", Value::Next},
    ToolkitOption{"qwindowgeometry", Value::Next},
    ToolkitOption{"qwindowicon", Value::Next},
    ToolkitOption{"qwindowtitle", Value::Next},
    ToolkitOption{"session", Value::Next},
    ToolkitOption{"style", Value::NextOrJoin},
    ToolkitOption{"stylesheet", Value::NextOrJoin},
    ToolkitOption{"qmljsdebugger", Value::NextOrJoin},
    ToolkitOption{"reverse", Value::None},
    ToolkitOption{"widgetcount", Value::None},
    ToolkitOption{"testability", Value::None},
    ToolkitOption{"qdevel", Value::None},
    ToolkitOption{"qdebug", Value::None},
    ToolkitOption{"display", Value::Next},
    ToolkitOption{"geometry", Value::Next},
    ToolkitOption{"title", Value::Next},
    ToolkitOption{"icon", Value::Next},
    ToolkitOption{"name", Value::Next},
    ToolkitOption{"visual", Value::Next},
    ToolkitOption{"nograb", Value::None},
    ToolkitOption{"dograb", Value::None},
    ToolkitOption{"dialogs", Value::Join},
    ToolkitOption{"fontengine", Value::Join},
};

enum class Taken {
    No,        // not a toolkit option
    Whole,     // a toolkit option with its value, if it has one
    AndTheNext // a toolkit option whose value is the next argument
};

Taken takenByToolkit(std::string_view argument)
{
    // One dash or two, as the toolkit reads its own.
    if (argument.size() < 2 || argument[0] != '-')
        return Taken::No;
    argument.remove_prefix(argument[1] == '-' ? 2 : 1);
    for (const ToolkitOption& option : kToolkitOptions) {
        if (argument.substr(0, option.name.size()) != option.name)
            continue;
        const std::string_view rest = argument.substr(option.name.size());
        const bool joins = option.value == Value::NextOrJoin || option.value == Value::Join;
        if (rest.empty() && option.value == Value::None)
            return Taken::Whole;
        if (rest.empty() && option.value != Value::Join)
            return Taken::AndTheNext;
        if (joins && rest.front() == '=')
            return Taken::Whole;
    }
    return Taken::No;
}

// The command line without the toolkit's options and their values.
struct OwnArguments {
    QStringList arguments;   // the program's name first
    QString missingValueFor; // a toolkit option that ends the line without its value
};

OwnArguments ownArguments(int argc, char* argv[])
{
    OwnArguments own;
    if (argc > 0)
        own.arguments.append(QString::fromLocal8Bit(argv[0]));
    for (int i = 1; i < argc; ++i) {
        const Taken taken = takenByToolkit(argv[i]);
        if (taken == Taken::No)
            own.arguments.append(QString::fromLocal8Bit(argv[i]));
        else if (taken == Taken::AndTheNext && ++i == argc)
            own.missingValueFor = QString::fromLocal8Bit(argv[argc - 1]);
    }
    return own;
}

// Why the program does not start with these arguments of its own; empty when it does.
QString whyRefused(Parser& p, const QStringList& arguments)
{
    if (!p.parser.parse(arguments))
        return p.parser.errorText();
    // One lesson at most: a second argument is one the program does not expect.
    if (p.parser.positionalArguments().size() > 1)
        return QCoreApplication::translate("velmora", "Argomento inatteso: %1")
            .arg(p.parser.positionalArguments().at(1));
    return {};
}

std::optional<int> refusal(const Parser& p, const QString& why)
{
    if (why.isEmpty())
        return std::nullopt;
    print(
        stderr,
        QStringLiteral("%1: %2\n\n%3").arg(QCoreApplication::applicationName(), why, p.helpText()));
    return kUsageError;
}

} // namespace

std::optional<int> answerCommandLine(int argc, char* argv[])
{
    // The application object takes its own options out of the array it is given: a copy,
    // so that the GUI application later finds them all.
    std::vector<char*> copy(argv, argv + argc);
    copy.push_back(nullptr);
    int count = argc;
    QCoreApplication application(count, copy.data());
    nameApplication(application);

    const OwnArguments own = ownArguments(argc, argv);
    Parser p;
    const QString why = whyRefused(p, own.arguments);
    if (p.parser.isSet(p.help)) {
        print(stdout, p.helpText());
        return 0;
    }
    if (p.parser.isSet(p.version)) {
        print(stdout, QStringLiteral("%1 %2\n").arg(QCoreApplication::applicationName(),
                                                    QCoreApplication::applicationVersion()));
        return 0;
    }
    if (!why.isEmpty())
        return refusal(p, why);
    if (!own.missingValueFor.isEmpty())
        return refusal(
            p, QCoreApplication::translate("QCommandLineParser", "Missing value after '%1'.")
                   .arg(own.missingValueFor));
    return std::nullopt;
}

std::optional<int> refuseUnknownArguments(const QCoreApplication& application)
{
    Parser p;
    return refusal(p, whyRefused(p, application.arguments()));
}

QString fileArgument(const QCoreApplication& application)
{
    Parser p;
    p.parser.parse(application.arguments());
    return p.parser.positionalArguments().value(0);
}

} // namespace velmora
