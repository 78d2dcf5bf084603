// The sound of the plot, measured from the audio alone: the program plays into a WAV file,
// and what the file holds is split into its sounds, each measured for pitch, place between
// the ears and timbre, and held against the curve's geometry. Then the player: a stop that
// is immediate, no sound server said once, and a window that never waits for the sound.
#include "app/program.h"
#include "calibration/form2.h"
#include "entry/form3.h"
#include "explore/curve_sound.h"
#include "explore/curve_track.h"
#include "plot/form4.h"
#include "screen_reader/accessibility.h"
#include "shell/application.h"
#include "sound/player.h"
#include "sound/wav_sink.h"
#include "sound_support.h"
#include "support.h"
#include "surface/drawing_area.h"

#include <QAccessible>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>

using namespace velmora;

Q_DECLARE_METATYPE(velmora::plot::BlendConstants)

namespace {

// A WAV file that counts the ends of the sounds written into it (a drain or a flush), so
// that a test knows when a sound is whole in the file.
class CountedWav final : public sound::Sink {
public:
    CountedWav(std::unique_ptr<sound::WavFileSink> file, std::atomic<int>& ends)
        : m_file(std::move(file)), m_ends(ends)
    {
    }
    bool write(std::span<const std::int16_t> frames) override { return m_file->write(frames); }
    void drain() override
    {
        m_file->drain();
        ++m_ends;
    }
    void flush() override
    {
        m_file->flush();
        ++m_ends;
    }

private:
    std::unique_ptr<sound::WavFileSink> m_file;
    std::atomic<int>& m_ends;
};

struct WavRecorder {
    QTemporaryDir dir;
    std::atomic<int> ends = 0;
    QString path() const { return dir.filePath(QStringLiteral("heard.wav")); }
    sound::SinkFactory factory()
    {
        return [this]() -> std::unique_ptr<sound::Sink> {
            return std::make_unique<CountedWav>(sound::WavFileSink::create(path().toStdString()),
                                                ends);
        };
    }
    bool waitForEnds(int count)
    {
        return QTest::qWaitFor([&] { return ends >= count; }, 60'000);
    }
    std::vector<test::HeardSound> heard() const { return test::sounds(test::readWav(path())); }
};

// A WAV file whose writes go on only as far as the test lets them: the curve's sound stands
// at a known sound, whatever the machine's speed, while the test presses its keys.
struct WavGate {
    std::mutex mutex;
    std::condition_variable changed;
    int writes = 0;
    int allowed = 1'000'000;
    int written()
    {
        const std::lock_guard lock(mutex);
        return writes;
    }
    void allow(int count)
    {
        const std::lock_guard lock(mutex);
        allowed = count;
        changed.notify_all();
    }
};

class GatedWav final : public sound::Sink {
public:
    GatedWav(std::unique_ptr<sound::WavFileSink> file, WavGate& gate, std::atomic<int>& ends)
        : m_file(std::move(file)), m_gate(gate), m_ends(ends)
    {
    }
    bool write(std::span<const std::int16_t> frames) override
    {
        {
            std::unique_lock lock(m_gate.mutex);
            ++m_gate.writes;
            m_gate.changed.notify_all();
            m_gate.changed.wait(lock, [&] { return m_gate.writes <= m_gate.allowed; });
        }
        return m_file->write(frames);
    }
    void drain() override
    {
        m_file->drain();
        ++m_ends;
    }
    void flush() override
    {
        m_file->flush();
        ++m_ends;
    }

private:
    std::unique_ptr<sound::WavFileSink> m_file;
    WavGate& m_gate;
    std::atomic<int>& m_ends;
};

struct GatedRecorder {
    QTemporaryDir dir;
    WavGate gate;
    std::atomic<int> ends = 0;
    QString path() const { return dir.filePath(QStringLiteral("heard.wav")); }
    sound::SinkFactory factory()
    {
        return [this]() -> std::unique_ptr<sound::Sink> {
            return std::make_unique<GatedWav>(sound::WavFileSink::create(path().toStdString()),
                                              gate, ends);
        };
    }
    bool waitForWrites(int count)
    {
        return QTest::qWaitFor([&] { return gate.written() >= count; }, 60'000);
    }
    bool waitForEnds(int count)
    {
        return QTest::qWaitFor([&] { return ends >= count; }, 60'000);
    }
    std::vector<test::HeardSound> heard() const { return test::sounds(test::readWav(path())); }
};

// The program on its way to the plot, with the calibration at position 12 (a ratio of 0.75: the
// frame is 75 across and 56.25 up from the centre), the constants typed into Form3 first.
class SoundedProgram {
public:
    explicit SoundedProgram(sound::SinkFactory sink) : program(std::move(sink))
    {
        program.Show(program.form2());
        QVERIFY(test::waitForActivation(&program.form2()));
        program.form2().findChild<QScrollBar*>(QStringLiteral("HScroll1"))->setValue(12);
        program.Show(program.form3());
        QVERIFY(test::waitForActivation(&program.form3()));
    }
    void plot(const QStringList& fields)
    {
        for (const QString& field : fields) {
            const QStringList set = field.split(QLatin1Char('='));
            program.form3().findChild<QLineEdit*>(set[0])->setText(set[1]);
        }
        program.form3().Command2_Click();
        QVERIFY(test::waitForActivation(&program.form4()));
        drawing()->setFocus();
    }
    DrawingArea* drawing()
    {
        return program.form4().findChild<DrawingArea*>(QStringLiteral("DrawingArea"));
    }
    // What the window's notifications said last: the walk's, and the sound's own.
    QString news(int notification = 0)
    {
        return QAccessible::queryAccessibleInterface(
                   program.form4()
                       .findChildren<QWidget*>(QStringLiteral("Announcement"))
                       .at(notification))
            ->text(QAccessible::Name);
    }
    QString soundNews() { return news(1); }

    test::MessageRecorder messages;
    Program program;
};

constexpr plot::PlotFrame kFrame{75.0f, 56.25f};

// The blend dots of a run of these constants with O' at (30, 20), from the plot's geometry.
std::vector<plot::Point> blendDots(const plot::BlendConstants& constants)
{
    std::vector<plot::Point> dots;
    plot::traceBlend(constants, kFrame, [&](const plot::BlendStep& step) {
        if (step.end == plot::StepEnd::Drawn)
            dots.push_back(step.blend);
    });
    return dots;
}

// What the ear should hear of a dot: two octaves from 220 Hz at the curve's lowest y to
// 880 Hz at its highest, evenly in pitch.
double expectedPitch(double y, double lowest, double highest)
{
    return 220.0 * std::pow(4.0, (y - lowest) / (highest - lowest));
}

// A tick's pitch tells its axis: the horizontal axis's lower, the vertical axis's higher.
bool horizontalAxisTick(const test::HeardSound& s)
{
    return s.tick && s.pitch > 1500 && s.pitch < 2100;
}
bool verticalAxisTick(const test::HeardSound& s)
{
    return s.tick && s.pitch > 3000 && s.pitch < 4100;
}

// The sounds as a line of signs: a bright tone "^", a soft one "v", a click "|", the tick
// of the horizontal axis "-", of the vertical one "!", any other short sound "?".
QString signs(const std::vector<test::HeardSound>& sounds)
{
    QString line;
    for (const test::HeardSound& s : sounds)
        line += s.click                 ? QLatin1Char('|')
                : horizontalAxisTick(s) ? QLatin1Char('-')
                : verticalAxisTick(s)   ? QLatin1Char('!')
                : s.tick                ? QLatin1Char('?')
                : s.overtones[0] > 0.3  ? QLatin1Char('^')
                                        : QLatin1Char('v');
    return line;
}

// The signs of a long curve, each run of equal tones as its count and sign ("900." for 900
// tones), the clicks and ticks as themselves: "3." "|" "5." reads "3.|5.".
QString marks(const std::vector<test::HeardSound>& sounds)
{
    QString line;
    int tones = 0;
    const auto endRun = [&] {
        if (tones > 0)
            line += QString::number(tones) + QLatin1Char('.');
        tones = 0;
    };
    const QString all = signs(sounds);
    for (const QChar sign : all) {
        if (sign == QLatin1Char('^') || sign == QLatin1Char('v')) {
            ++tones;
            continue;
        }
        endRun();
        line += sign;
    }
    endRun();
    return line;
}

} // namespace

class SoundTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void runHeardFromTheWindow_data();
    void runHeardFromTheWindow();
    void walkPlaysEachStep();
    void eachCurveHasItsTimbre_data();
    void eachCurveHasItsTimbre();

    void hearFromTheWalkedDot_data();
    void hearFromTheWalkedDot();
    void speedKeysBeforePlaying_data();
    void speedKeysBeforePlaying();
    void speedKeysWhilePlaying_data();
    void speedKeysWhilePlaying();
    void speedIsKeptForTheNextStart();
    void stopLeavesTheWalkWhereTheSoundWas_data();
    void stopLeavesTheWalkWhereTheSoundWas();
    void ticksWhereTheEllipseCrossesTheAxes();
    void pitchAndPanOverTheCurvesRange_data();
    void pitchAndPanOverTheCurvesRange();
    void rangeInWords_data();
    void rangeInWords();

    void stopIsImmediate();
    void noServerIsToldOnce();
    void windowNeverWaitsForTheSound();

private:
    // The program's settings under the test's own home, never the user's.
    QTemporaryDir m_home;
};

void SoundTest::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    setUpApplication(*qApp);
    installAccessibility();
}

void SoundTest::init()
{
    // Every test starts from the program's first speed.
    QSettings(QStringLiteral("velmora"), QStringLiteral("velmora")).remove(QStringLiteral("sound"));
}

void SoundTest::runHeardFromTheWindow_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<plot::BlendConstants>("constants");
    QTest::addColumn<QString>("signs");
    QTest::addColumn<int>("highest");
    QTest::addColumn<int>("lowest");
    // The curve's own lowest and highest y, leftmost and rightmost x.
    QTest::addColumn<QList<double>>("range");

    // All 171 steps draw, above the axis and right of the vertical one, no step ten times
    // the others: no click, no tick. The curve's highest point is its 91st dot, y 18.258,
    // its lowest the first, y 0.305.
    QTest::newRow("default constants")
        << QStringList{} << plot::BlendConstants{15, 10, 10, 170, 75, 250, 30, 20}
        << QString(171, QLatin1Char('^')) << 91 << 1
        << QList<double>{0.3052, 18.2585, 15.1709, 27.4497};
    // BETA1 -100 to BETAn 400: the blend crosses below the axis after its third dot (a
    // tick), goes out of the frame for 7 steps and comes back high (a click), moves 17.4 at
    // the next dot (a jump: a click), crosses below the axis again (a tick) and goes out for
    // the last 11 steps (a click at the end).
    QTest::newRow("steps outside the frame")
        << QStringList{QStringLiteral("Text1=25"),   QStringLiteral("Text2=8"),
                       QStringLiteral("Text3=20"),   QStringLiteral("Text6=60"),
                       QStringLiteral("Text7=-100"), QStringLiteral("Text8=400")}
        << plot::BlendConstants{25, 8, 20, 60, -100, 400, 30, 20}
        << QStringLiteral("^^^-vvvvvv|^|^^^^^^^^^^^^^^^^^^^^^^^^^^^^-vvvvv|") << 10 << 43
        << QList<double>{-20.3788, 38.6261, 20.1567, 70.3287};
    // A, B, P 25, 8, 5, BETA0 60, BETA1 5, BETAn 300: every step drawn, the second dot 16.9
    // left of the first and the third 5.8 beyond it, both more than ten times the median
    // step of 0.37 and over 3 units: a click before each.
    QTest::newRow("a jump between the first two dots")
        << QStringList{QStringLiteral("Text1=25"), QStringLiteral("Text2=8"),
                       QStringLiteral("Text3=5"),  QStringLiteral("Text6=60"),
                       QStringLiteral("Text7=5"),  QStringLiteral("Text8=300")}
        << plot::BlendConstants{25, 8, 5, 60, 5, 300, 30, 20}
        << QStringLiteral("^|^|") + QString(59, QLatin1Char('^')) << 41 << 1
        << QList<double>{3.5213, 17.3586, 25.9991, 59.3954};
}

void SoundTest::runHeardFromTheWindow()
{
    QFETCH(QStringList, fields);
    QFETCH(plot::BlendConstants, constants);
    QFETCH(QString, signs);
    QFETCH(int, highest);
    QFETCH(int, lowest);
    QFETCH(QList<double>, range);
    WavRecorder wav;
    SoundedProgram session(wav.factory());
    session.plot(fields);
    QTest::keyClick(session.drawing(), Qt::Key_H);
    QVERIFY(wav.waitForEnds(1));

    const test::Recording recording = test::readWav(wav.path());
    QCOMPARE(recording.rate, 44100);
    QCOMPARE(recording.channels, 2);
    QCOMPARE(recording.bits, 16);
    const std::vector<test::HeardSound> heard = test::sounds(recording);
    QCOMPARE(::signs(heard), signs);
    // A sound every 20 ms, each heard from the first few samples of its own 20 ms.
    QCOMPARE(recording.samples.size(), std::size_t(signs.size()) * 882 * 2);
    for (std::size_t i = 0; i < heard.size(); ++i)
        QVERIFY(heard[i].first >= i * 882 && heard[i].first < i * 882 + 8);

    const std::vector<plot::Point> dots = blendDots(constants);
    std::vector<const test::HeardSound*> tones;
    for (const test::HeardSound& s : heard)
        if (!s.click && !s.tick)
            tones.push_back(&s);
    QCOMPARE(tones.size(), dots.size());
    double worstCents = 0, worstPan = 0;
    std::size_t highestHeard = 0, lowestHeard = 0;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const double pitch = expectedPitch(dots[i].y, range[0], range[1]);
        worstCents = std::max(worstCents, std::abs(test::cents(tones[i]->pitch, pitch)));
        const double pan = 2.0 * (dots[i].x - range[2]) / (range[3] - range[2]) - 1.0;
        worstPan = std::max(worstPan, std::abs(tones[i]->pan - pan));
        if (tones[i]->pitch > tones[highestHeard]->pitch)
            highestHeard = i;
        if (tones[i]->pitch < tones[lowestHeard]->pitch)
            lowestHeard = i;
        // Softer below the axis.
        QCOMPARE(tones[i]->loudness < 0.15, dots[i].y < 0);
    }
    qInfo("%s: the worst pitch %.3f cents off, the worst pan %.4f off", QTest::currentDataTag(),
          worstCents, worstPan);
    QVERIFY2(worstCents < 2.0, qPrintable(QString::number(worstCents)));
    QVERIFY2(worstPan < 0.005, qPrintable(QString::number(worstPan)));
    QCOMPARE(int(highestHeard) + 1, highest);
    QCOMPARE(int(lowestHeard) + 1, lowest);
    // The whole curve over two octaves, whatever its size.
    QVERIFY2(std::abs(test::cents(tones[highestHeard]->pitch, 880.0)) < 2.0,
             qPrintable(QString::number(tones[highestHeard]->pitch)));
    QVERIFY2(std::abs(test::cents(tones[lowestHeard]->pitch, 220.0)) < 2.0,
             qPrintable(QString::number(tones[lowestHeard]->pitch)));
}

void SoundTest::walkPlaysEachStep()
{
    WavRecorder wav;
    SoundedProgram session(wav.factory());
    session.plot({});
    int ends = 0;
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_End}) {
        QTest::keyClick(session.drawing(), key);
        QVERIFY(wav.waitForEnds(++ends));
    }
    const std::vector<test::HeardSound> heard = wav.heard();
    QCOMPARE(::signs(heard), QStringLiteral("^^^"));
    // Dots 1, 2 and 171 of the default run: y 0.305, 0.777 and 12.997 of the curve's 0.305
    // to 18.258; x 15.171, 15.334 and 27.450 of its 15.171 to 27.450.
    const double pitches[] = {220.00, 228.17, 586.21};
    const double pans[] = {-1.0, -0.9735, 1.0};
    for (std::size_t i = 0; i < 3; ++i) {
        QVERIFY2(std::abs(test::cents(heard[i].pitch, pitches[i])) < 2.0,
                 qPrintable(QString::number(heard[i].pitch)));
        QVERIFY2(std::abs(heard[i].pan - pans[i]) < 0.005,
                 qPrintable(QString::number(heard[i].pan)));
    }
}

void SoundTest::eachCurveHasItsTimbre_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("below");
    // The second and third harmonics over the fundamental.
    QTest::addColumn<double>("second");
    QTest::addColumn<double>("third");
    QTest::newRow("blend") << int(plot::CurveKind::Blend) << false << 0.5 << 0.3;
    QTest::newRow("blend below the axis") << int(plot::CurveKind::Blend) << true << 0.125 << 0.075;
    QTest::newRow("ellipse") << int(plot::CurveKind::Ellipse) << false << 0.0 << 0.4;
    QTest::newRow("ellipse below the axis") << int(plot::CurveKind::Ellipse) << true << 0.0 << 0.1;
    QTest::newRow("parabola") << int(plot::CurveKind::Parabola) << false << 0.7 << 0.0;
    QTest::newRow("parabola below the axis")
        << int(plot::CurveKind::Parabola) << true << 0.175 << 0.0;
}

void SoundTest::eachCurveHasItsTimbre()
{
    QFETCH(int, kind);
    QFETCH(bool, below);
    QFETCH(double, second);
    QFETCH(double, third);
    // The ellipse and the parabola of the default constants, their dots from the angle loop.
    const plot::FrameRecord curves{{}, 0.75, {15, 10, 10, 30, 20}, 0};
    const plot::BlendConstants constants{15, 10, 10, 170, 75, 250, 30, 20};
    plot::DrawnSteps drawn;
    drawn.finish(171);
    const plot::CurveTrack track =
        kind == int(plot::CurveKind::Ellipse) ? plot::CurveTrack::ellipse(curves)
        : kind == int(plot::CurveKind::Parabola)
            ? plot::CurveTrack::parabola(curves)
            : plot::CurveTrack::blend({{}, constants, kFrame, false, 0, 171, {}, drawn});
    QCOMPARE(track.kind(), plot::CurveKind(kind));
    // The first dot of the track above or below the axis, as the row asks.
    std::uint64_t index = 0;
    while ((track.dot(index).at.y < 0) != below)
        ++index;
    WavRecorder wav;
    {
        sound::Player player(wav.factory(), {});
        player.play(plot::toneOf(track, track.dot(index)));
        player.waitUntilIdle();
    }
    const std::vector<test::HeardSound> heard = wav.heard();
    QCOMPARE(heard.size(), std::size_t(1));
    QVERIFY2(std::abs(heard[0].overtones[0] - second) < 0.02,
             qPrintable(QString::number(heard[0].overtones[0])));
    QVERIFY2(std::abs(heard[0].overtones[1] - third) < 0.02,
             qPrintable(QString::number(heard[0].overtones[1])));
}

namespace {

// A key with its modifiers, as one number: the key's code and Qt's modifier bits.
void press(QWidget* widget, int keyAndModifiers)
{
    QTest::keyClick(widget, Qt::Key(keyAndModifiers & ~int(Qt::KeyboardModifierMask)),
                    Qt::KeyboardModifiers(keyAndModifiers & int(Qt::KeyboardModifierMask)));
}

// Each sound starts within the first few samples of its own place: the first count sounds
// frames apart, the rest later frames apart.
void checkStarts(const std::vector<test::HeardSound>& heard, std::size_t count, std::size_t frames,
                 std::size_t later)
{
    for (std::size_t i = 0; i < heard.size(); ++i) {
        const std::size_t at = i < count ? i * frames : count * frames + (i - count) * later;
        QVERIFY2(heard[i].first >= at && heard[i].first < at + 12,
                 qPrintable(
                     QStringLiteral("sound %1 at %2, not %3").arg(i).arg(heard[i].first).arg(at)));
    }
}

} // namespace

void SoundTest::hearFromTheWalkedDot_data()
{
    QTest::addColumn<QList<int>>("walk");
    QTest::addColumn<int>("tones");
    QTest::addColumn<double>("firstPitch");
    // The default run: dot 1 the lowest (220 Hz), dot 3 y 1.242, dot 91 the highest (880 Hz),
    // dot 171 y 12.997.
    QTest::newRow("no dot walked: from the first") << QList<int>{} << 171 << 220.00;
    QTest::newRow("from the third dot")
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right} << 169 << 236.50;
    QTest::newRow("from the highest dot") << QList<int>{Qt::Key_A} << 81 << 880.00;
    QTest::newRow("from the last dot") << QList<int>{Qt::Key_End} << 1 << 586.21;
}

void SoundTest::hearFromTheWalkedDot()
{
    QFETCH(QList<int>, walk);
    QFETCH(int, tones);
    QFETCH(double, firstPitch);
    WavRecorder wav;
    SoundedProgram session(wav.factory());
    session.plot({});
    int ends = 0;
    for (const int key : walk) {
        press(session.drawing(), key);
        QVERIFY(wav.waitForEnds(++ends));
    }
    QTest::keyClick(session.drawing(), Qt::Key_H);
    QVERIFY(wav.waitForEnds(++ends));
    const std::vector<test::HeardSound> heard = wav.heard();
    // The walk's own tones first, one a key.
    QCOMPARE(heard.size(), std::size_t(walk.size() + tones));
    const test::HeardSound& first = heard[std::size_t(walk.size())];
    QVERIFY2(std::abs(test::cents(first.pitch, firstPitch)) < 2.0,
             qPrintable(QString::number(first.pitch)));
}

void SoundTest::speedKeysBeforePlaying_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("frames");
    const int plus = Qt::Key_Plus, minus = Qt::Key_Minus;
    QTest::newRow("+ faster") << QList<int>{plus} << QStringLiteral("10 millisecondi per punto")
                              << 441;
    QTest::newRow("- slower") << QList<int>{minus} << QStringLiteral("40 millisecondi per punto")
                              << 1764;
    QTest::newRow("+ with its Shift") << QList<int>{plus | int(Qt::ShiftModifier)}
                                      << QStringLiteral("10 millisecondi per punto") << 441;
    QTest::newRow("= for +") << QList<int>{int(Qt::Key_Equal)}
                             << QStringLiteral("10 millisecondi per punto") << 441;
    QTest::newRow("the keypad's +") << QList<int>{plus | int(Qt::KeypadModifier)}
                                    << QStringLiteral("10 millisecondi per punto") << 441;
    QTest::newRow("the keypad's -") << QList<int>{minus | int(Qt::KeypadModifier)}
                                    << QStringLiteral("40 millisecondi per punto") << 1764;
    QTest::newRow("+ past the fastest")
        << QList<int>{plus, plus, plus} << QStringLiteral("5 millisecondi per punto, il più veloce")
        << 221;
    QTest::newRow("- past the slowest")
        << QList<int>{minus, minus, minus, minus, minus, minus}
        << QStringLiteral("200 millisecondi per punto, il più lento") << 8820;
    QTest::newRow("- then 80 ms") << QList<int>{minus, minus, minus}
                                  << QStringLiteral("120 millisecondi per punto") << 5292;
    QTest::newRow("+ and - back") << QList<int>{plus, minus}
                                  << QStringLiteral("20 millisecondi per punto") << 882;
}

void SoundTest::speedKeysBeforePlaying()
{
    QFETCH(QList<int>, keys);
    QFETCH(QString, said);
    QFETCH(int, frames);
    WavRecorder wav;
    SoundedProgram session(wav.factory());
    session.plot({});
    for (const int key : keys)
        press(session.drawing(), key);
    QCOMPARE(session.soundNews(), said);
    QCOMPARE(wav.ends.load(), 0);
    QTest::keyClick(session.drawing(), Qt::Key_H);
    QVERIFY(wav.waitForEnds(1));
    const test::Recording recording = test::readWav(wav.path());
    QCOMPARE(recording.samples.size(), std::size_t(171) * std::size_t(frames) * 2);
    const std::vector<test::HeardSound> heard = test::sounds(recording, false);
    QCOMPARE(heard.size(), std::size_t(171));
    checkStarts(heard, 171, std::size_t(frames), std::size_t(frames));
}

void SoundTest::speedKeysWhilePlaying_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("frames");
    QTest::newRow("+") << int(Qt::Key_Plus) << QStringLiteral("10 millisecondi per punto") << 441;
    QTest::newRow("-") << int(Qt::Key_Minus) << QStringLiteral("40 millisecondi per punto") << 1764;
}

void SoundTest::speedKeysWhilePlaying()
{
    QFETCH(int, key);
    QFETCH(QString, said);
    QFETCH(int, frames);
    GatedRecorder wav;
    const auto release = qScopeGuard([&] { wav.gate.allow(1'000'000); });
    SoundedProgram session(wav.factory());
    session.plot({});
    // The third tone is being written when the key comes: it and the two before keep their
    // 20 ms, the fourth on is made at the new speed, and the curve plays on to its end.
    wav.gate.allow(2);
    QTest::keyClick(session.drawing(), Qt::Key_H);
    QVERIFY(wav.waitForWrites(3));
    press(session.drawing(), key);
    QCOMPARE(session.soundNews(), said);
    wav.gate.allow(1'000'000);
    QVERIFY(wav.waitForEnds(1));
    const std::vector<test::HeardSound> heard = test::sounds(test::readWav(wav.path()), false);
    QCOMPARE(heard.size(), std::size_t(171));
    checkStarts(heard, 3, 882, std::size_t(frames));
}

void SoundTest::speedIsKeptForTheNextStart()
{
    {
        WavRecorder wav;
        SoundedProgram session(wav.factory());
        session.plot({});
        QTest::keyClick(session.drawing(), Qt::Key_Minus);
        QTest::keyClick(session.drawing(), Qt::Key_Minus);
        QCOMPARE(session.soundNews(), QStringLiteral("80 millisecondi per punto"));
    }
    // The program started again plays at 80 ms a dot at once.
    WavRecorder wav;
    SoundedProgram session(wav.factory());
    session.plot({});
    QTest::keyClick(session.drawing(), Qt::Key_H);
    QVERIFY(wav.waitForEnds(1));
    const std::vector<test::HeardSound> heard = test::sounds(test::readWav(wav.path()), false);
    QCOMPARE(heard.size(), std::size_t(171));
    checkStarts(heard, 171, 3528, 3528);
}

void SoundTest::stopLeavesTheWalkWhereTheSoundWas_data()
{
    QTest::addColumn<QList<int>>("walk");
    QTest::addColumn<int>("stopKey");
    // The tones of the curve written when the stop comes, the last of them still being
    // written: the sound has reached that one.
    QTest::addColumn<int>("written");
    // The pitch of the dot after the one reached, which Right then plays.
    QTest::addColumn<double>("nextPitch");
    // Reached dot 11 (y 4.691), Right plays dot 12 (y 5.090).
    QTest::newRow("Escape at the 11th dot") << QList<int>{} << int(Qt::Key_Escape) << 11 << 318.33;
    // Reached dot 51, Right plays dot 52 (y 15.809).
    QTest::newRow("H again at the 51st dot") << QList<int>{} << int(Qt::Key_H) << 51 << 722.41;
    // From the walked fifth dot, three tones on: dot 7; Right plays dot 8 (y 3.452).
    QTest::newRow("Escape three dots after the walked one")
        << QList<int>{Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right}
        << int(Qt::Key_Escape) << 3 << 280.52;
}

void SoundTest::stopLeavesTheWalkWhereTheSoundWas()
{
    QFETCH(QList<int>, walk);
    QFETCH(int, stopKey);
    QFETCH(int, written);
    QFETCH(double, nextPitch);
    GatedRecorder wav;
    const auto release = qScopeGuard([&] { wav.gate.allow(1'000'000); });
    SoundedProgram session(wav.factory());
    session.plot({});
    int ends = 0;
    for (const int key : walk) {
        press(session.drawing(), key);
        QVERIFY(wav.waitForEnds(++ends));
    }
    const int before = wav.gate.written();
    wav.gate.allow(before + written - 1);
    QTest::keyClick(session.drawing(), Qt::Key_H);
    QVERIFY(wav.waitForWrites(before + written));
    session.drawing()->clearMarker();
    QTest::keyClick(session.drawing(), Qt::Key(stopKey));
    // The ring stands on the dot reached; the sound stops there, flushed.
    QVERIFY(session.drawing()->marker());
    wav.gate.allow(1'000'000);
    QVERIFY(wav.waitForEnds(++ends));
    QCOMPARE(wav.gate.written(), before + written);
    QTest::keyClick(session.drawing(), Qt::Key_Right);
    QVERIFY(wav.waitForEnds(++ends));
    const std::vector<test::HeardSound> heard = wav.heard();
    QCOMPARE(heard.size(), std::size_t(before + written + 1));
    QVERIFY2(std::abs(test::cents(heard.back().pitch, nextPitch)) < 2.0,
             qPrintable(QString::number(heard.back().pitch)));
}

void SoundTest::ticksWhereTheEllipseCrossesTheAxes()
{
    // The ellipse of the default constants, 15 across and 10 up about the centre, drawn
    // from the angle 0 in tenths of a degree, never a break: a tick of the vertical axis
    // after the dot at 90 degrees, of the horizontal one after the dot at 180, of the
    // vertical one again after the dot at 270, the dots on the axes still on the side they
    // came from.
    const plot::FrameRecord curves{{}, 0.75, {15, 10, 10, 30, 20}, 0};
    const plot::CurveTrack track = plot::CurveTrack::ellipse(curves);
    QCOMPARE(track.dots(), std::uint64_t(3600));
    WavRecorder wav;
    {
        sound::Player player(wav.factory(), {});
        player.play(plot::soundOf(track));
        player.waitUntilIdle();
    }
    const std::vector<test::HeardSound> heard = test::sounds(test::readWav(wav.path()), false);
    QCOMPARE(marks(heard), QStringLiteral("901.!900.-900.!899."));
}

void SoundTest::pitchAndPanOverTheCurvesRange_data()
{
    QTest::addColumn<QList<double>>("range");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("pitch");
    QTest::addColumn<double>("pan");
    const QList<double> small{-1.0, 1.0, 2.0, 4.0};
    QTest::newRow("lowest and leftmost") << small << 2.0 << -1.0 << 220.0 << -1.0;
    QTest::newRow("highest and rightmost") << small << 4.0 << 1.0 << 880.0 << 1.0;
    QTest::newRow("the middle, an octave up") << small << 3.0 << 0.0 << 440.0 << 0.0;
    QTest::newRow("a quarter up and across") << small << 2.5 << -0.5 << 311.13 << -0.5;
    QTest::newRow("a flat curve") << QList<double>{5.0, 5.0, -3.0, 7.0} << 2.0 << 5.0 << 440.0
                                  << 0.0;
    QTest::newRow("a curve straight up")
        << QList<double>{0.0, 8.0, 3.0, 3.0} << 3.0 << 2.0 << 311.13 << 0.0;
}

void SoundTest::pitchAndPanOverTheCurvesRange()
{
    QFETCH(QList<double>, range);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, pitch);
    QFETCH(double, pan);
    const plot::SoundRange heard{range[0], range[1], range[2], range[3]};
    QVERIFY2(std::abs(plot::pitchFor(y, heard) - pitch) < 0.01,
             qPrintable(QString::number(plot::pitchFor(y, heard))));
    QCOMPARE(plot::panFor(x, heard), pan);
}

void SoundTest::rangeInWords_data()
{
    QTest::addColumn<QList<double>>("range");
    QTest::addColumn<QString>("words");
    QTest::newRow("a curve")
        << QList<double>{-3.0, 18.26, 15.17, 27.45}
        << QStringLiteral(
               "da y -3,0 a y 18,3 su due ottave, da x 15,2 a x 27,4 da sinistra a destra");
    QTest::newRow("a flat curve")
        << QList<double>{5.0, 5.0, -3.0, 7.0}
        << QStringLiteral("y 5,0 su un solo tono, da x -3,0 a x 7,0 da sinistra a destra");
    QTest::newRow("a curve straight up")
        << QList<double>{0.0, 8.0, -0.04, -0.04}
        << QStringLiteral("da y 0,0 a y 8,0 su due ottave, x 0,0 al centro");
}

void SoundTest::rangeInWords()
{
    QFETCH(QList<double>, range);
    QFETCH(QString, words);
    QCOMPARE(plot::soundRangeText({range[0], range[1], range[2], range[3]}), words);
}

namespace {

// A sink whose writes wait until the test lets them go on, one at a time.
class HeldSink final : public sound::Sink {
public:
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        int writes = 0;
        int allowed = 0;
        int flushes = 0;
        int drains = 0;
    };
    explicit HeldSink(Shared& shared) : m_shared(shared) {}
    bool write(std::span<const std::int16_t>) override
    {
        std::unique_lock lock(m_shared.mutex);
        ++m_shared.writes;
        m_shared.changed.notify_all();
        m_shared.changed.wait(lock, [&] { return m_shared.writes <= m_shared.allowed; });
        return true;
    }
    void drain() override { count(m_shared.drains); }
    void flush() override { count(m_shared.flushes); }

private:
    void count(int& what)
    {
        const std::lock_guard lock(m_shared.mutex);
        ++what;
        m_shared.changed.notify_all();
    }
    Shared& m_shared;
};

} // namespace

void SoundTest::stopIsImmediate()
{
    // A run of a thousand million steps, every one drawn: made a tone at a time.
    plot::DrawnSteps drawn;
    drawn.finish(1'000'000'000);
    const plot::BlendConstants constants{15, 10, 10, 999'999'999, 75, 250, 30, 20};
    const plot::CurveTrack track =
        plot::CurveTrack::blend({{}, constants, kFrame, false, 0, 1'000'000'000, {}, drawn});
    QCOMPARE(track.dots(), std::uint64_t(1'000'000'000));

    HeldSink::Shared shared;
    sound::Player player([&] { return std::make_unique<HeldSink>(shared); }, {});
    player.play(plot::soundOf(track));
    {
        // Stopped while its third tone is being written, the run writes nothing more and
        // drops what the sink holds.
        std::unique_lock lock(shared.mutex);
        shared.allowed = 2;
        shared.changed.notify_all();
        shared.changed.wait(lock, [&] { return shared.writes == 3; });
    }
    player.stop();
    {
        const std::lock_guard lock(shared.mutex);
        shared.allowed = 1'000;
        shared.changed.notify_all();
    }
    player.waitUntilIdle();
    const std::lock_guard lock(shared.mutex);
    QCOMPARE(shared.writes, 3);
    QCOMPARE(shared.flushes, 1);
    QCOMPARE(shared.drains, 0);
}

void SoundTest::noServerIsToldOnce()
{
    // The player: every sound asks for a sink again, the first refusal alone is told.
    std::atomic<int> opened = 0;
    const sound::SinkFactory refused = [&]() -> std::unique_ptr<sound::Sink> {
        ++opened;
        return nullptr;
    };
    {
        int told = 0;
        sound::Player player(refused, [&] { ++told; });
        for (int i = 0; i < 3; ++i) {
            player.play(sound::Tone{});
            player.waitUntilIdle();
        }
        QCOMPARE(opened.load(), 3);
        QCOMPARE(told, 1);
    }

    // The window tells it on a notification of its own, and the walk goes on speaking on
    // the other. Once the fourth sound asks for a sink, the third has been refused.
    opened = 0;
    SoundedProgram session(refused);
    session.plot({});
    QTest::keyClick(session.drawing(), Qt::Key_H);
    QTRY_COMPARE(session.soundNews(), QStringLiteral("audio non disponibile"));
    int asked = 1;
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_H, Qt::Key_Right}) {
        QTest::keyClick(session.drawing(), key);
        ++asked;
        QVERIFY(QTest::qWaitFor([&] { return opened == asked; }));
    }
    QCoreApplication::processEvents();
    QCOMPARE(session.news(), QStringLiteral("x 15,3, y 0,8, sale verso destra"));
}

void SoundTest::windowNeverWaitsForTheSound()
{
    // A server that does not answer: the sink opens only when the test lets it.
    std::mutex mutex;
    std::condition_variable answered;
    bool answer = false;
    WavRecorder wav;
    sound::SinkFactory recording = wav.factory();
    SoundedProgram session([&] {
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return answer; });
        return recording();
    });
    // The server answers at the end, or when a check below fails: the player's thread is
    // never left waiting for it.
    const auto letAnswer = [&] {
        {
            const std::lock_guard lock(mutex);
            answer = true;
        }
        answered.notify_all();
    };
    const auto answerAtLast = qScopeGuard(letAnswer);
    session.plot({});
    // H and the walk's keys all answer while the connection waits.
    QTest::keyClick(session.drawing(), Qt::Key_H);
    QTest::keyClick(session.drawing(), Qt::Key_Right);
    QCOMPARE(session.news(), QStringLiteral("x 15,2, y 0,3, primo punto"));
    QTest::keyClick(session.drawing(), Qt::Key_End);
    QCOMPARE(session.news(), QStringLiteral("x 27,4, y 13,0, scende verso destra, ultimo punto"));
    letAnswer();
    // Once the server answers, the last key's tone is heard, the 171st dot's: the newer
    // sounds replaced the older ones.
    QVERIFY(QTest::qWaitFor([&] { return !wav.heard().empty(); }, 60'000));
    const std::vector<test::HeardSound> heard = wav.heard();
    QCOMPARE(heard.size(), std::size_t(1));
    QVERIFY2(std::abs(test::cents(heard[0].pitch, 586.21)) < 2.0,
             qPrintable(QString::number(heard[0].pitch)));
}

QTEST_MAIN(SoundTest)
#include "tst_sound.moc"
