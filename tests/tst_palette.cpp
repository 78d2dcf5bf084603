// The two palettes: the standard one exactly as it always was, and the high-contrast one seen
// against the drawing's grey and a file's white, and by eyes that confuse colours. The
// contrast and the colour vision are worked out here from their published formulas, apart
// from the program, which only gives the colours.
#include "palette/palette.h"

#include <QString>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>

using namespace velmora;

namespace {

constexpr QRgb kScreenGrey = 0xffefefef;
constexpr QRgb kPaper = 0xffffffff;

// The relative luminance of WCAG 2, and the contrast ratio between two colours.
double wcagChannel(int value)
{
    const double s = value / 255.0;
    return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

double luminance(QRgb colour)
{
    return 0.2126 * wcagChannel(qRed(colour)) + 0.7152 * wcagChannel(qGreen(colour)) +
           0.0722 * wcagChannel(qBlue(colour));
}

double contrast(QRgb a, QRgb b)
{
    const double first = luminance(a);
    const double second = luminance(b);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

using Matrix = std::array<std::array<double, 3>, 3>;

// The dichromacies of Machado, Oliveira and Fernandes (2009) at severity 1.0, which act on
// linear RGB.
constexpr Matrix kNormalVision = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
constexpr Matrix kProtanopia = {{{0.152286, 1.052583, -0.204868},
                                 {0.114503, 0.786281, 0.099216},
                                 {-0.003882, -0.048116, 1.051998}}};
constexpr Matrix kDeuteranopia = {{{0.367322, 0.860646, -0.227968},
                                   {0.280085, 0.672501, 0.047413},
                                   {-0.011820, 0.042940, 0.968881}}};
constexpr Matrix kTritanopia = {{{1.255528, -0.076749, -0.178779},
                                 {-0.078411, 0.930809, 0.147602},
                                 {0.004733, 0.691367, 0.303900}}};
// By the number a table's row gives.
constexpr std::array<const Matrix*, 4> kVisions{&kNormalVision, &kProtanopia, &kDeuteranopia,
                                                &kTritanopia};

double srgbToLinear(int value)
{
    const double s = value / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
}

struct Lab {
    double L, a, b;
};

double labCurve(double t)
{
    constexpr double delta = 6.0 / 29;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29;
}

// The colour as that vision sees it, in CIELAB under D65.
Lab seen(QRgb colour, const Matrix& vision)
{
    const std::array<double, 3> linear{srgbToLinear(qRed(colour)), srgbToLinear(qGreen(colour)),
                                       srgbToLinear(qBlue(colour))};
    std::array<double, 3> rgb{};
    for (std::size_t row = 0; row < 3; ++row) {
        double sum = 0;
        for (std::size_t column = 0; column < 3; ++column)
            sum += vision[row][column] * linear[column];
        rgb[row] = std::clamp(sum, 0.0, 1.0);
    }
    const auto [r, g, b] = rgb;
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047;
    const double y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883;
    return {116 * labCurve(y) - 16, 500 * (labCurve(x) - labCurve(y)),
            200 * (labCurve(y) - labCurve(z))};
}

// CIE 1976 colour difference.
double apart(QRgb first, QRgb second, const Matrix& vision)
{
    const Lab p = seen(first, vision);
    const Lab q = seen(second, vision);
    return std::hypot(p.L - q.L, p.a - q.a, p.b - q.b);
}

QString hex(QRgb colour)
{
    return QStringLiteral("#%1").arg(colour & 0xffffff, 6, 16, QLatin1Char('0'));
}

} // namespace

class PaletteTest : public QObject {
    Q_OBJECT
private slots:
    void standardPaletteAsItWas_data();
    void standardPaletteAsItWas();
    void highContrastPalette_data();
    void highContrastPalette();
    void highContrastNamesDiffer();
    void highContrastStandsOut_data();
    void highContrastStandsOut();
    void standardColoursThatVanish_data();
    void standardColoursThatVanish();
    void visionsSimulated_data();
    void visionsSimulated();
    void neighboursStayApart_data();
    void neighboursStayApart();
};

void PaletteTest::standardPaletteAsItWas_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("name");
    const std::array<std::pair<QRgb, const char*>, 16> standard{{
        {0xff000000, "nero"},
        {0xff000080, "blu scuro"},
        {0xff008000, "verde"},
        {0xff008080, "verde acqua"},
        {0xff800000, "rosso scuro"},
        {0xff800080, "viola"},
        {0xff808000, "verde oliva"},
        {0xffc0c0c0, "grigio chiaro"},
        {0xff808080, "grigio"},
        {0xff0000ff, "blu"},
        {0xff00ff00, "verde chiaro"},
        {0xff00ffff, "azzurro"},
        {0xffff0000, "rosso"},
        {0xffff00ff, "fucsia"},
        {0xffffff00, "giallo"},
        {0xffffffff, "bianco"},
    }};
    for (int index = 0; index < 16; ++index) {
        const auto& [colour, name] = standard[static_cast<std::size_t>(index)];
        QTest::addRow("%d %s", index, name) << index << colour << QString::fromLatin1(name);
    }
    // The colour index grows without bound and wraps in sixteen bits.
    QTest::newRow("16 wraps to black") << 16 << QRgb(0xff000000) << QStringLiteral("nero");
    QTest::newRow("-1 wraps to white") << -1 << QRgb(0xffffffff) << QStringLiteral("bianco");
    QTest::newRow("32767 wraps to white") << 32767 << QRgb(0xffffffff) << QStringLiteral("bianco");
    QTest::newRow("-32768 wraps to black") << -32768 << QRgb(0xff000000) << QStringLiteral("nero");
}

void PaletteTest::standardPaletteAsItWas()
{
    QFETCH(int, index);
    QFETCH(QRgb, colour);
    QFETCH(QString, name);
    QCOMPARE(QBColor(index), colour);
    QCOMPARE(colourOf(Colours::Standard, index), colour);
    QCOMPARE(colourAt(paletteOf(Colours::Standard), index), colour);
    QCOMPARE(QString::fromLatin1(colourName(index)), name);
    QCOMPARE(QString::fromLatin1(colourNameOf(Colours::Standard, index)), name);
}

void PaletteTest::highContrastPalette_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QString>("name");
    const std::array<std::pair<QRgb, const char*>, 16> highContrast{{
        {0xff000000, "nero"},
        {0xff0000a0, "blu scuro"},
        {0xff287c0e, "verde"},
        {0xff686868, "grigio"},
        {0xff5c1004, "rosso scuro"},
        {0xff8c00ff, "viola"},
        {0xffd20c14, "rosso"},
        {0xff343434, "grigio scuro"},
        {0xff0c7880, "verde acqua"},
        {0xff0020f0, "blu"},
        {0xff6a6c0a, "verde oliva"},
        {0xff0e360a, "verde scuro"},
        {0xff881274, "magenta"},
        {0xff0868c8, "azzurro"},
        {0xffb44208, "arancione"},
        {0xff54280c, "marrone"},
    }};
    for (int index = 0; index < 16; ++index) {
        const auto& [colour, name] = highContrast[static_cast<std::size_t>(index)];
        QTest::addRow("%d %s", index, name) << index << colour << QString::fromLatin1(name);
    }
    QTest::newRow("16 wraps to black") << 16 << QRgb(0xff000000) << QStringLiteral("nero");
    QTest::newRow("-1 wraps to the brown of 15")
        << -1 << QRgb(0xff54280c) << QStringLiteral("marrone");
    QTest::newRow("-32768 wraps to black") << -32768 << QRgb(0xff000000) << QStringLiteral("nero");
}

void PaletteTest::highContrastPalette()
{
    QFETCH(int, index);
    QFETCH(QRgb, colour);
    QFETCH(QString, name);
    QCOMPARE(colourOf(Colours::HighContrast, index), colour);
    QCOMPARE(colourAt(paletteOf(Colours::HighContrast), index), colour);
    QCOMPARE(QString::fromLatin1(colourNameOf(Colours::HighContrast, index)), name);
}

void PaletteTest::highContrastNamesDiffer()
{
    // Sixteen names, one for each colour: a screen reader never gives two colours one name.
    std::set<std::string> names;
    for (int index = 0; index < 16; ++index)
        names.insert(colourNameOf(Colours::HighContrast, index));
    QCOMPARE(names.size(), std::size_t(16));
}

void PaletteTest::highContrastStandsOut_data()
{
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<QRgb>("background");
    // Graphics need 3 to 1; every colour reaches what text needs.
    QTest::addColumn<double>("minimum");
    for (int index = 0; index < 16; ++index) {
        const QRgb colour = colourOf(Colours::HighContrast, index);
        const char* name = colourNameOf(Colours::HighContrast, index);
        QTest::addRow("%d %s on the screen's grey", index, name) << colour << kScreenGrey << 4.5;
        QTest::addRow("%d %s on a file's white", index, name) << colour << kPaper << 4.5;
    }
}

void PaletteTest::highContrastStandsOut()
{
    QFETCH(QRgb, colour);
    QFETCH(QRgb, background);
    QFETCH(double, minimum);
    const double ratio = contrast(colour, background);
    QVERIFY2(ratio >= minimum, qPrintable(QStringLiteral("%1 on %2: %3 to 1")
                                              .arg(hex(colour), hex(background))
                                              .arg(ratio, 0, 'f', 2)));
}

void PaletteTest::standardColoursThatVanish_data()
{
    // The standard palette's colours that the high-contrast one is there for, with their
    // ratios worked out apart: the measure above finds them below 3 to 1.
    QTest::addColumn<int>("index");
    QTest::addColumn<QRgb>("background");
    QTest::addColumn<double>("ratio");
    QTest::newRow("7 grigio chiaro on the grey") << 7 << kScreenGrey << 1.58;
    QTest::newRow("10 verde chiaro on the grey") << 10 << kScreenGrey << 1.19;
    QTest::newRow("11 azzurro on the grey") << 11 << kScreenGrey << 1.09;
    QTest::newRow("13 fucsia on the grey") << 13 << kScreenGrey << 2.73;
    QTest::newRow("14 giallo on the grey") << 14 << kScreenGrey << 1.07;
    QTest::newRow("15 bianco on white") << 15 << kPaper << 1.0;
    QTest::newRow("15 bianco on the grey") << 15 << kScreenGrey << 1.15;
    // And one that passes, though below what text needs.
    QTest::newRow("2 verde on the grey") << 2 << kScreenGrey << 4.47;
}

void PaletteTest::standardColoursThatVanish()
{
    QFETCH(int, index);
    QFETCH(QRgb, background);
    QFETCH(double, ratio);
    const double measured = contrast(QBColor(index), background);
    QVERIFY2(std::abs(measured - ratio) < 0.005,
             qPrintable(QStringLiteral("%1 to 1").arg(measured, 0, 'f', 3)));
    QCOMPARE(measured < 3, ratio < 3);
    QVERIFY(contrast(colourOf(Colours::HighContrast, index), background) >= 4.5);
}

void PaletteTest::visionsSimulated_data()
{
    // Pairs whose distance was worked out apart from this test: colours a dichromat takes
    // for one another, which the neighbours' check below would catch.
    QTest::addColumn<QRgb>("first");
    QTest::addColumn<QRgb>("second");
    QTest::addColumn<int>("vision");
    QTest::addColumn<double>("distance");
    QTest::newRow("green and olive, to normal vision")
        << QRgb(0xff287c0e) << QRgb(0xff6a6c0a) << 0 << 32.373;
    QTest::newRow("green and olive, to a deuteranope")
        << QRgb(0xff287c0e) << QRgb(0xff6a6c0a) << 2 << 3.104;
    QTest::newRow("dark green and brown, to normal vision")
        << QRgb(0xff0e360a) << QRgb(0xff54280c) << 0 << 42.520;
    QTest::newRow("dark green and brown, to a protanope")
        << QRgb(0xff0e360a) << QRgb(0xff54280c) << 1 << 3.011;
    QTest::newRow("the standard green and teal, to normal vision")
        << QBColor(2) << QBColor(3) << 0 << 62.720;
    QTest::newRow("the standard green and teal, to a tritanope")
        << QBColor(2) << QBColor(3) << 3 << 7.767;
    QTest::newRow("the standard yellow and white, to a tritanope")
        << QBColor(14) << QBColor(15) << 3 << 13.289;
}

void PaletteTest::visionsSimulated()
{
    QFETCH(QRgb, first);
    QFETCH(QRgb, second);
    QFETCH(int, vision);
    QFETCH(double, distance);
    const double measured = apart(first, second, *kVisions[static_cast<std::size_t>(vision)]);
    QVERIFY2(std::abs(measured - distance) < 0.005,
             qPrintable(QStringLiteral("ΔE %1").arg(measured, 0, 'f', 3)));
}

void PaletteTest::neighboursStayApart_data()
{
    // Each index and the one after it: a run's dots and its level lines, and the dots of
    // one run and of the next; two after: the curves of an activation and its run's dots;
    // three after: the curves and that run's level lines.
    QTest::addColumn<int>("vision");
    QTest::addColumn<int>("step");
    const std::array<const char*, 4> visions{"normal vision", "protanopia", "deuteranopia",
                                             "tritanopia"};
    for (int vision = 0; vision < 4; ++vision)
        for (int step = 1; step <= 3; ++step)
            QTest::addRow("%s, indexes %d apart", visions[static_cast<std::size_t>(vision)], step)
                << vision << step;
}

void PaletteTest::neighboursStayApart()
{
    QFETCH(int, vision);
    QFETCH(int, step);
    // Plainly apart at a glance (a difference of 15 is asked for), for every index,
    // wrapping past 15 as the index does.
    constexpr double kLeastApart = 20;
    for (int index = 0; index < 16; ++index) {
        const QRgb first = colourOf(Colours::HighContrast, index);
        const QRgb second = colourOf(Colours::HighContrast, index + step);
        const double distance = apart(first, second, *kVisions[static_cast<std::size_t>(vision)]);
        QVERIFY2(distance >= kLeastApart, qPrintable(QStringLiteral("%1 %2 and %3 %4: ΔE %5")
                                                         .arg(index)
                                                         .arg(hex(first))
                                                         .arg((index + step) & 15)
                                                         .arg(hex(second))
                                                         .arg(distance, 0, 'f', 2)));
    }
}

QTEST_APPLESS_MAIN(PaletteTest)
#include "tst_palette.moc"
