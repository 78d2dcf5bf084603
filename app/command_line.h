#pragma once

#include <optional>

class QCoreApplication;

namespace velmora {

// The command line takes no arguments of its own but the usual two, --help and --version,
// answered on standard output with exit code 0, before any window opens and without a
// display. The toolkit's own options (-platform, -style, ...) are taken by the application
// object.

// Answers --help or --version, whatever else the command line holds: the exit code. None
// when neither is given. Call before the application object exists.
std::optional<int> answerInformationOptions(int argc, char* argv[]);

// Once the application object has taken out the toolkit's options: an option it does not
// know, or an argument, prints why and the usage on standard error and gives exit code 2.
std::optional<int> refuseUnknownArguments(const QCoreApplication& application);

} // namespace velmora
