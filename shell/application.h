#pragma once

class QApplication;

namespace velmora {

// What the whole program shares: its name, Qt's own texts in Italian, and the fonts the
// layouts were drawn for (an 8-point sans-serif for every control without a font of its
// own; the named families mapped to installed metric-compatible ones).
void setUpApplication(QApplication& application);

} // namespace velmora
