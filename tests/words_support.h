#pragma once

// What the tests of spoken words share.

#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

namespace velmora::test {

// The first run of three words told twice in one utterance, empty when there is none: a
// listener hears a phrase once. "più o meno" stands before each coordinate of mirror points.
inline QString repeatedPhrase(const QString& utterance)
{
    static const QRegularExpression between(QStringLiteral("[\\s.;:]+|,\\s"));
    const QStringList words = utterance.toLower().split(between, Qt::SkipEmptyParts);
    QSet<QString> heard;
    for (qsizetype i = 0; i + 2 < words.size(); ++i) {
        const QString phrase = words.mid(i, 3).join(QLatin1Char(' '));
        if (phrase == QStringLiteral("più o meno"))
            continue;
        if (heard.contains(phrase))
            return phrase;
        heard.insert(phrase);
    }
    return {};
}

} // namespace velmora::test
