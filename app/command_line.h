#pragma once

#include <QString>

#include <optional>

class QCoreApplication;

namespace velmora {

// The command line takes the usual two options, --help and --version, answered on standard
// output with exit code 0, before any window opens and without a display, and at most one
// argument, the lesson to open. The toolkit's own options (-platform, -style, ...) are taken
// by the application object.

// Before the application object exists, so without a display: answers --help or --version,
// whatever else the command line holds, with exit code 0; else an option that is neither the
// program's nor the toolkit's, or a second argument, prints why and the usage on standard
// error and gives exit code 2. None when the program is to start.
std::optional<int> answerCommandLine(int argc, char* argv[]);

// Once the application object has taken out the toolkit's options: an option it does not
// know, or a second argument, prints why and the usage on standard error and gives exit code 2.
// It catches a toolkit option that the platform in use does not take.
std::optional<int> refuseUnknownArguments(const QCoreApplication& application);

// The lesson the command line names, once refuseUnknownArguments has let it through; empty
// when it names none. Nothing is opened here.
QString fileArgument(const QCoreApplication& application);

} // namespace velmora
