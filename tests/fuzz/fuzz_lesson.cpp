// Fuzzes the lesson's reader with any bytes. Properties, for every input:
//  - nothing crashes, nothing hangs and no sanitizer speaks;
//  - a refused text says why;
//  - a text read as a lesson is written back to a text that reads as the same lesson, and
//    that text written again is the very same bytes: every double to its last bit.
#include "lesson/lesson_format.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <variant>

namespace {

void fail(const char* what, const QByteArray& text)
{
    fprintf(stderr, "property broken: %s for\n%s\n", what, text.constData());
    abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::variant<velmora::Lesson, QString> read = velmora::readLesson(bytes);
    if (const auto* why = std::get_if<QString>(&read)) {
        if (why->isEmpty())
            fail("a refusal without a reason", bytes);
        return 0;
    }
    const velmora::Lesson& lesson = std::get<velmora::Lesson>(read);
    const QByteArray written = velmora::writeLesson(lesson);
    const std::variant<velmora::Lesson, QString> again = velmora::readLesson(written);
    if (const auto* why = std::get_if<QString>(&again))
        fail(qPrintable(QStringLiteral("a written lesson is refused (%1)").arg(*why)), written);
    if (!(std::get<velmora::Lesson>(again) == lesson))
        fail("a written lesson reads back to another", written);
    if (velmora::writeLesson(std::get<velmora::Lesson>(again)) != written)
        fail("a lesson read back is written to other bytes", written);
    return 0;
}
