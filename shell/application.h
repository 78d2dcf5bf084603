#pragma once

class QApplication;
class QCoreApplication;

namespace velmora {

// The program's name and version, and Qt's own texts in Italian: all that a command line
// answer needs, before there is a display.
void nameApplication(QCoreApplication& application);

// What the whole program shares: the above, and the style and fonts the layouts were drawn
// for (an 8-point sans-serif for every control without a font of its own; the named
// families mapped to installed metric-compatible ones).
void setUpApplication(QApplication& application);

} // namespace velmora
