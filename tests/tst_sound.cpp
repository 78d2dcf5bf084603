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

// What the ear should hear of a dot: two octaves from 220 Hz at the bottom of the frame to
// 880 Hz at its top, evenly in pitch; all left at -CX, all right at CX.
double expectedPitch(double y)
{
    return 220.0 * std::pow(4.0, (y / 56.25 + 1.0) / 2.0);
}

// The sounds as a line of signs: a bright tone "^", a soft one "v", a click "|".
QString signs(const std::vector<test::HeardSound>& sounds)
{
    QString line;
    for (const test::HeardSound& s : sounds)
        line += s.click                ? QLatin1Char('|')
                : s.overtones[0] > 0.3 ? QLatin1Char('^')
                                       : QLatin1Char('v');
    return line;
}

} // namespace

class SoundTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void runHeardFromTheWindow_data();
    void runHeardFromTheWindow();
    void walkPlaysEachStep();
    void eachCurveHasItsTimbre_data();
    void eachCurveHasItsTimbre();

    void stopIsImmediate();
    void noServerIsToldOnce();
    void windowNeverWaitsForTheSound();
};

void SoundTest::initTestCase()
{
    setUpApplication(*qApp);
    installAccessibility();
}

void SoundTest::runHeardFromTheWindow_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<plot::BlendConstants>("constants");
    QTest::addColumn<QString>("signs");
    QTest::addColumn<int>("highest");

    // All 171 steps draw, above the axis; the curve's highest point is its 91st dot.
    QTest::newRow("default constants")
        << QStringList{} << plot::BlendConstants{15, 10, 10, 170, 75, 250, 30, 20}
        << QString(171, QLatin1Char('^')) << 91;
    // BETA1 -100 to BETAn 400: the blend runs below the axis, then out of the frame for 7
    // steps, back in high, below the axis again and out for the last 11 steps.
    QTest::newRow("steps outside the frame")
        << QStringList{QStringLiteral("Text1=25"),   QStringLiteral("Text2=8"),
                       QStringLiteral("Text3=20"),   QStringLiteral("Text6=60"),
                       QStringLiteral("Text7=-100"), QStringLiteral("Text8=400")}
        << plot::BlendConstants{25, 8, 20, 60, -100, 400, 30, 20}
        << QStringLiteral("^^^vvvvvv|^^^^^^^^^^^^^^^^^^^^^^^^^^^^^vvvvv|") << 10;
}

void SoundTest::runHeardFromTheWindow()
{
    QFETCH(QStringList, fields);
    QFETCH(plot::BlendConstants, constants);
    QFETCH(QString, signs);
    QFETCH(int, highest);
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
        if (!s.click)
            tones.push_back(&s);
    QCOMPARE(tones.size(), dots.size());
    double worstCents = 0, worstPan = 0;
    std::size_t highestHeard = 0;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        worstCents =
            std::max(worstCents, std::abs(test::cents(tones[i]->pitch, expectedPitch(dots[i].y))));
        worstPan = std::max(worstPan, std::abs(tones[i]->pan - dots[i].x / 75.0));
        if (tones[i]->pitch > tones[highestHeard]->pitch)
            highestHeard = i;
        // Softer below the axis.
        QCOMPARE(tones[i]->loudness < 0.15, dots[i].y < 0);
    }
    qInfo("%s: the worst pitch %.3f cents off, the worst pan %.4f off", QTest::currentDataTag(),
          worstCents, worstPan);
    QVERIFY2(worstCents < 2.0, qPrintable(QString::number(worstCents)));
    QVERIFY2(worstPan < 0.005, qPrintable(QString::number(worstPan)));
    QCOMPARE(int(highestHeard) + 1, highest);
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
    // Dots 1, 2 and 171 of the default run: y 0.305, 0.777 and 12.997 (x 15.171, 15.334 and
    // 27.450 of the 75 to the right edge).
    const double pitches[] = {441.66, 444.23, 516.43};
    const double pans[] = {0.2023, 0.2045, 0.3660};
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
    QCOMPARE(session.news(),
             QStringLiteral("passo 2 di 171, peso 0,02, x 15,3, y 0,8, sale verso destra"));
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
    QCOMPARE(session.news(),
             QStringLiteral("passo 1 di 171, peso 0,01, x 15,2, y 0,3, primo punto"));
    QTest::keyClick(session.drawing(), Qt::Key_End);
    QCOMPARE(session.news(),
             QStringLiteral(
                 "passo 171 di 171, peso 1,00, x 27,4, y 13,0, scende verso destra, ultimo punto"));
    letAnswer();
    // Once the server answers, the last key's tone is heard, the 171st dot's: the newer
    // sounds replaced the older ones.
    QVERIFY(QTest::qWaitFor([&] { return !wav.heard().empty(); }, 60'000));
    const std::vector<test::HeardSound> heard = wav.heard();
    QCOMPARE(heard.size(), std::size_t(1));
    QVERIFY2(std::abs(test::cents(heard[0].pitch, 516.43)) < 2.0,
             qPrintable(QString::number(heard[0].pitch)));
}

QTEST_MAIN(SoundTest)
#include "tst_sound.moc"
