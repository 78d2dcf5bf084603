#include "table/run_table.h"

#include "figure/save_file.h"

#include <QIODevice>
#include <QSaveFile>

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace velmora {

namespace {

using plot::BlendStep;

// The mark of UTF-8 at the start: a spreadsheet that opens a double-clicked file without
// asking takes a file without it for the system's older code page, and shows "sì" garbled.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader[] = {
    "passo",
    "angolo dell'ellisse",
    "angolo della parabola",
    "angolo del peso",
    "peso",
    "ellisse x",
    "ellisse y",
    "parabola x",
    "parabola y",
    "punto x",
    "punto y",
    "disegnato",
    "linea di livello",
};
constexpr std::string_view kYes = "sì";
constexpr std::string_view kNo = "no";
// The line end of RFC 4180, the definition of the CSV type: every spreadsheet reads it, and
// so does a text editor on any system a student may open the file on.
constexpr std::string_view kLineEnd = "\r\n";

// The buffer the table is gathered in before it goes to the device, and the most a line
// can take of it: ten numbers of at most 24 characters, a count and the fields' words.
constexpr std::ptrdiff_t kBufferBytes = std::ptrdiff_t{1} << 20;
constexpr std::ptrdiff_t kLongestLine = 1024;
// As often as a long run looks at its clock.
constexpr std::uint64_t kStepsBetweenAsks = 4096;

// The table's bytes gathered in one large buffer and written to the device when it is
// nearly full: the device sees few large writes, and no number becomes a string of its own.
class TableBuffer {
public:
    TableBuffer(QIODevice& device, TableConvention convention)
        : m_device(device), m_bytes(std::make_unique<char[]>(kBufferBytes)), m_at(m_bytes.get()),
          m_end(m_bytes.get() + kBufferBytes),
          m_separator(convention == TableConvention::Italian ? ';' : ','),
          m_decimalComma(convention == TableConvention::Italian)
    {
    }

    void text(std::string_view text)
    {
        std::memcpy(m_at, text.data(), text.size());
        m_at += text.size();
    }
    void separator() { *m_at++ = m_separator; }
    void count(std::uint64_t value) { m_at = std::to_chars(m_at, m_end, value).ptr; }
    // The fewest digits that read back to the same double, an infinity as "inf" or "-inf";
    // a NaN (a step without a parabola point) leaves the field empty.
    void number(double value)
    {
        if (std::isnan(value))
            return;
        char* const start = m_at;
        m_at = std::to_chars(m_at, m_end, value).ptr;
        if (m_decimalComma)
            if (auto* point =
                    static_cast<char*>(std::memchr(start, '.', std::size_t(m_at - start))))
                *point = ',';
    }

    // Writes the buffer out when another line might not fit; false when the device refused.
    bool makeRoomForLine() { return m_end - m_at >= kLongestLine || flush(); }
    bool flush()
    {
        const qint64 size = m_at - m_bytes.get();
        m_at = m_bytes.get();
        return size == 0 || m_device.write(m_bytes.get(), size) == size;
    }

private:
    QIODevice& m_device;
    std::unique_ptr<char[]> m_bytes;
    char* m_at;
    char* const m_end;
    const char m_separator;
    const bool m_decimalComma;
};

void writeHeader(TableBuffer& out)
{
    out.text(kByteOrderMark);
    bool first = true;
    for (const std::string_view field : kHeader) {
        if (!std::exchange(first, false))
            out.separator();
        out.text(field);
    }
    out.text(kLineEnd);
}

// A step's line; dot is the number of its drawn dot counted from 1, or 0 when it drew none.
void writeLine(TableBuffer& out, const BlendStep& step, std::uint64_t dot, bool levelLine)
{
    if (dot != 0)
        out.count(dot);
    for (const double value : {step.k, step.beta, step.E1, step.t, step.ellipse.x, step.ellipse.y,
                               step.parabola.x, step.parabola.y, step.blend.x, step.blend.y}) {
        out.separator();
        out.number(value);
    }
    out.separator();
    out.text(dot != 0 ? kYes : kNo);
    out.separator();
    out.text(levelLine ? kYes : kNo);
    out.text(kLineEnd);
}

} // namespace

bool writeRunTable(QIODevice& device, const plot::BlendRecord& run, TableConvention convention,
                   const KeepWriting& keepGoing)
{
    TableBuffer out(device, convention);
    writeHeader(out);
    const double steps = static_cast<double>(run.steps);
    // The run's own loop, stopped where the run stopped: every number is the one it drew with,
    // and the level lines fall on the dots the cadence gave them.
    plot::LevelLineCadence cadence;
    std::uint64_t dots = 0;
    bool ended = false;
    plot::traceBlend(run.constants, run.frame, [&](const BlendStep& step) {
        if (step.k >= steps)
            return false;
        if ((static_cast<std::uint64_t>(step.k) & (kStepsBetweenAsks - 1)) == 0 && keepGoing &&
            !keepGoing(step.k, steps)) {
            ended = true;
            return false;
        }
        const bool drawn = step.end == plot::StepEnd::Drawn;
        dots += drawn;
        writeLine(out, step, drawn ? dots : 0, drawn && run.levelLines && cadence.atDrawnDot());
        ended = !out.makeRoomForLine();
        return !ended;
    });
    return !ended && out.flush();
}

QString saveRunTable(const plot::BlendRecord& run, const QString& fileName,
                     TableConvention convention, const KeepWriting& keepGoing)
{
    if (QString refused = refusedTarget(fileName); !refused.isEmpty())
        return refused;
    // Unbuffered, as the table's own buffer makes its writes large: a write the disk has no
    // room for fails as it is made.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return writeFailure(file, kBufferBytes);
    bool givenUp = false;
    const KeepWriting asked = [&](double done, double total) {
        givenUp = keepGoing && !keepGoing(done, total);
        return !givenUp;
    };
    if (!writeRunTable(file, run, convention, asked)) {
        const QString reason = givenUp ? QStringLiteral("il salvataggio è stato annullato")
                                       : writeFailure(file, kBufferBytes);
        // Neither half a table under the name nor the temporary file is left.
        file.cancelWriting();
        file.commit();
        return reason;
    }
    if (!file.commit())
        return writeFailure(file, kBufferBytes);
    return {};
}

} // namespace velmora
