// The table of a blend run's steps: read back, one line per step taken and every number the
// run's own to the last bit, in both conventions, the level lines on every fifth drawn dot;
// its header and lines typed in; a table that cannot be written, or is given up, leaves no
// file and an old one whole; the export's dialog, the folder it shares with the image's, its
// progress dialog and its confirmation; and a spreadsheet reading the table into numbers.
#include "dialog_support.h"
#include "export/save_dialog.h"
#include "export/table_export.h"
#include "file_support.h"
#include "screen_reader/announcer.h"
#include "shell/activation.h"
#include "shell/application.h"
#include "shell/program_settings.h"
#include "support.h"
#include "table/run_table.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <sys/fsuid.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

using namespace velmora;
using namespace velmora::test;
using plot::BlendRecord;
using plot::BlendStep;

using velmora::test::AsNobody;
using velmora::test::everythingIn;

namespace {

// The ellipse's semi-axes, p, BETA0, BETA1 and BETAn.
struct RunConstants {
    double Va, Vb, Vc, AF0, AF1, AFn;
};

} // namespace

Q_DECLARE_METATYPE(RunConstants)
Q_DECLARE_METATYPE(velmora::TableConvention)

namespace {

constexpr RunConstants kDefaults{15, 10, 10, 170, 5, 300};
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
const QByteArray kHeaderFields[] = {"passo",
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
                                    "linea di livello"};

// A run of the plot window with O' at (30, 20), in the frame of a scale 150 across at the
// ratio 0.55, which took the given steps.
BlendRecord runOf(const RunConstants& c, bool levelLines, std::uint64_t steps)
{
    BlendRecord run{};
    run.constants = {c.Va, c.Vb, c.Vc, c.AF0, c.AF1, c.AFn, 30, 20};
    run.frame = {75, 41.25f};
    run.levelLines = levelLines;
    run.steps = steps;
    return run;
}

// The run's own steps, from its loop stopped where the run stopped.
std::vector<BlendStep> stepsOf(const BlendRecord& run)
{
    std::vector<BlendStep> steps;
    plot::traceBlend(run.constants, run.frame, [&](const BlendStep& step) {
        if (step.k >= double(run.steps))
            return false;
        steps.push_back(step);
        return true;
    });
    return steps;
}

char separatorOf(TableConvention convention)
{
    return convention == TableConvention::Italian ? ';' : ',';
}

QByteArray tableOf(const BlendRecord& run, TableConvention convention)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    if (!writeRunTable(buffer, run, convention))
        return {};
    return buffer.data();
}

// The table's lines, each split into its fields: a file that starts with the mark of UTF-8
// and whose every line, the last too, ends in CR LF. None when it is not such a file.
std::optional<QList<QList<QByteArray>>> linesOf(const QByteArray& table, char separator)
{
    if (!table.startsWith(kByteOrderMark) || !table.endsWith('\n'))
        return std::nullopt;
    QList<QByteArray> pieces = table.mid(3).split('\n');
    pieces.removeLast(); // after the last line end
    QList<QList<QByteArray>> lines;
    for (const QByteArray& piece : pieces) {
        const QByteArray text = piece.chopped(1);
        if (!piece.endsWith('\r') || text.contains('\r'))
            return std::nullopt;
        lines.append(text.split(separator));
    }
    return lines;
}

// A number field read back: empty is NaN; the Italian table has the decimal comma and no
// point, the other the point and no comma. None when it does not read whole.
std::optional<double> numberIn(QByteArray field, TableConvention convention)
{
    if (field.isEmpty())
        return std::nan("");
    const char foreign = convention == TableConvention::Italian ? '.' : ',';
    if (field.contains(foreign))
        return std::nullopt;
    field.replace(',', '.');
    double value = 0;
    const auto [end, error] = std::from_chars(field.constBegin(), field.constEnd(), value);
    if (error != std::errc() || end != field.constEnd())
        return std::nullopt;
    return value;
}

bool sameBits(double a, double b)
{
    return std::isnan(a) ? std::isnan(b)
                         : std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The step's numbers in the order of the table's columns.
std::array<double, 10> numbersOf(const BlendStep& step)
{
    return {step.k,         step.beta,       step.E1,         step.t,       step.ellipse.x,
            step.ellipse.y, step.parabola.x, step.parabola.y, step.blend.x, step.blend.y};
}

QByteArray contentsOf(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& fileName, const QByteArray& bytes)
{
    QFile file(fileName);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A disk of 16 KiB of its own at folder: the administrator can mount one; others cannot.
bool mountSmallDisk(const QString& folder)
{
    return QProcess::execute(QStringLiteral("mount"),
                             {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                              QStringLiteral("size=16k"), QStringLiteral("tmpfs"), folder}) == 0;
}

// Filled to its last block, so that a file finds no room however small.
bool fillDisk(const QString& folder)
{
    QFile filler(QDir(folder).filePath(QStringLiteral("riempitivo")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(1024, 'x');
    while (filler.write(block) == block.size()) {
    }
    return true;
}

// The window the plot's command lives in, as far as the export sees it: a window with its
// announcer and the program's activation tracker.
class PlotStandIn {
public:
    PlotStandIn()
    {
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    // A desktop's window manager gives the window back as a dialog closes; the offscreen
    // platform leaves that to the program.
    void activateAgain()
    {
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }
    void exportTable(const BlendRecord& run)
    {
        exportRunTable(&window, activation, announcer, run, QStringLiteral("grafico-BETA0-170"));
    }

    MessageRecorder messages;
    QWidget window;
    Announcer announcer{&window};
    ActivationTracker activation;
};

} // namespace

class TableTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void readsBackAsTheRun_data();
    void readsBackAsTheRun();
    void headerAndLinesTypedIn_data();
    void headerAndLinesTypedIn();
    void refusedTableLeavesNothing_data();
    void refusedTableLeavesNothing();
    void exportedThroughTheDialog_data();
    void exportedThroughTheDialog();
    void dialogSharesTheImagesFolderAndKeepsItsType();
    void failedExportShowsTheMessage();
    void cancelledExportLeavesTheOldFile();
    void spreadsheetReadsNumbers_data();
    void spreadsheetReadsNumbers();

private:
    QTemporaryDir m_home;
};

void TableTest::initTestCase()
{
    setUpApplication(*qApp);
    QVERIFY(m_home.isValid());
    // Everyone may look into the test's folder (a test saves there as another user).
    QVERIFY(QFile::setPermissions(
        m_home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                           QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    // The program's settings and the dialog's folders under the test's own home.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral(".config"))));
    QVERIFY(QDir::home().mkpath(QStringLiteral("Documenti")));
}

void TableTest::init()
{
    // Each test starts as a first save.
    ProgramSettings().clear();
}

void TableTest::readsBackAsTheRun_data()
{
    QTest::addColumn<RunConstants>("constants");
    QTest::addColumn<bool>("levelLines");
    QTest::addColumn<quint64>("steps");
    QTest::addColumn<int>("drawnDots");
    QTest::addColumn<int>("withoutParabola");
    QTest::addColumn<TableConvention>("convention");
    struct Row {
        const char* name;
        RunConstants constants;
        bool levelLines;
        quint64 steps;
        int drawnDots, withoutParabola;
    };
    const Row rows[] = {
        {"the defaults, level lines", kDefaults, true, 171, 171, 0},
        {"the defaults, no level lines", kDefaults, false, 171, 171, 0},
        // 17 steps outside the frame; β = 0 at the step 12.
        {"steps outside the frame", {25, 8, 20, 60, -100, 400}, true, 61, 43, 1},
        // β = 0 at the step 5, and two steps outside.
        {"a step without a parabola point", {15, 10, 10, 20, -100, 300}, true, 21, 18, 1},
        {"a negative p", {15, 10, -10, 170, 5, 300}, true, 171, 171, 0},
        {"cancelled after 100 steps", kDefaults, true, 100, 100, 0},
        {"the parabola beyond the doubles' range",
         {15, 10, 1e308, 170, 1e-3, 300},
         false,
         171,
         0,
         0},
    };
    for (const Row& row : rows)
        for (const auto& [language, convention] : {std::pair{"Italian", TableConvention::Italian},
                                                   {"English", TableConvention::English}})
            QTest::newRow(qPrintable(
                QStringLiteral("%1, %2").arg(QLatin1String(row.name), QLatin1String(language))))
                << row.constants << row.levelLines << row.steps << row.drawnDots
                << row.withoutParabola << convention;
}

void TableTest::readsBackAsTheRun()
{
    QFETCH(RunConstants, constants);
    QFETCH(bool, levelLines);
    QFETCH(quint64, steps);
    QFETCH(int, drawnDots);
    QFETCH(int, withoutParabola);
    QFETCH(TableConvention, convention);
    const BlendRecord run = runOf(constants, levelLines, steps);
    const std::vector<BlendStep> expected = stepsOf(run);
    QCOMPARE(quint64(expected.size()), steps);
    const auto lines = linesOf(tableOf(run, convention), separatorOf(convention));
    QVERIFY2(lines, "not a table of CR LF lines after the mark of UTF-8");
    QCOMPARE(lines->size(), qsizetype(steps) + 1);
    QCOMPARE(lines->constFirst(),
             QList<QByteArray>(std::begin(kHeaderFields), std::end(kHeaderFields)));
    int dots = 0;
    int empty = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const BlendStep& step = expected[i];
        const QList<QByteArray>& fields = lines->at(qsizetype(i) + 1);
        QCOMPARE(fields.size(), 13);
        const bool drawn = fields[11] == "sì";
        QVERIFY(drawn || fields[11] == "no");
        QCOMPARE(drawn, step.end == plot::StepEnd::Drawn);
        dots += drawn;
        QCOMPARE(fields[0], drawn ? QByteArray::number(dots) : QByteArray());
        // The 5th, 10th, 15th ... drawn dot, with level lines.
        QCOMPARE(fields[12], levelLines && drawn && dots % 5 == 0 ? QByteArray("sì") : "no");
        const std::array<double, 10> numbers = numbersOf(step);
        for (int c = 0; c < 10; ++c) {
            const std::optional<double> read = numberIn(fields[c + 1], convention);
            QVERIFY2(read && sameBits(*read, numbers[std::size_t(c)]),
                     qPrintable(QStringLiteral("step %1, %2: \"%3\" for %4")
                                    .arg(i)
                                    .arg(QLatin1String(kHeaderFields[c + 1]))
                                    .arg(QLatin1String(fields[c + 1]))
                                    .arg(exact(numbers[std::size_t(c)]))));
        }
        empty += fields[7].isEmpty();
    }
    QCOMPARE(dots, drawnDots);
    QCOMPARE(empty, withoutParabola);
}

void TableTest::headerAndLinesTypedIn_data()
{
    QTest::addColumn<RunConstants>("constants");
    QTest::addColumn<TableConvention>("convention");
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("text");
    const auto italian = TableConvention::Italian;
    const auto english = TableConvention::English;
    QTest::newRow("Italian header")
        << kDefaults << italian << 0
        << QByteArray("passo;angolo dell'ellisse;angolo della parabola;angolo del peso;peso;"
                      "ellisse x;ellisse y;parabola x;parabola y;punto x;punto y;disegnato;"
                      "linea di livello");
    QTest::newRow("Italian, the first step")
        << kDefaults << italian << 1
        << QByteArray("1;0;5;0,5294117647058824;0,0092398468413176;15;0;2647,9124221752227;"
                      "249,03765726077535;39,3277075275016;2,30106981081011;sì;no");
    QTest::newRow("Italian, the fifth dot and its level line")
        << kDefaults << italian << 5
        << QByteArray("5;4;11,941176470588236;2,6470588235294117;0,04618345828824015;"
                      "14,963460754463227;0,6975647320464423;482,1187624971648;"
                      "115,61576883518384;36,53830814662753;6,004884817803156;sì;sì");
    QTest::newRow("Italian, an ellipse x of nearly nothing")
        << kDefaults << italian << 91
        << QByteArray("91;90;161,1764705882353;48,17647058823539;0,745202210458551;"
                      "1,8251946712599424e-07;9,999999999999998;25,137381730758037;"
                      "21,6575990513875;18,732432477406842;18,68726858173347;sì;no");
    QTest::newRow("Italian, the last step")
        << kDefaults << italian << 171
        << QByteArray("171;170;300;90,52941176470611;0,9999573118164592;-14,772116235316345;"
                      "1,7364820030168562;39,999998594964566;2,679492735508827;"
                      "39,997660472873775;2,6794524800935973;sì;no");
    QTest::newRow("English header")
        << kDefaults << english << 0
        << QByteArray("passo,angolo dell'ellisse,angolo della parabola,angolo del peso,peso,"
                      "ellisse x,ellisse y,parabola x,parabola y,punto x,punto y,disegnato,"
                      "linea di livello");
    QTest::newRow("English, the first step")
        << kDefaults << english << 1
        << QByteArray("1,0,5,0.5294117647058824,0.0092398468413176,15,0,2647.9124221752227,"
                      "249.03765726077535,39.3277075275016,2.30106981081011,sì,no");
    QTest::newRow("English, an ellipse x of nearly nothing")
        << kDefaults << english << 91
        << QByteArray("91,90,161.1764705882353,48.17647058823539,0.745202210458551,"
                      "1.8251946712599424e-07,9.999999999999998,25.137381730758037,"
                      "21.6575990513875,18.732432477406842,18.68726858173347,sì,no");
    QTest::newRow("a step without a parabola point")
        << RunConstants{15, 10, 10, 20, -100, 300} << italian << 6
        << QByteArray(";5;0;27;;14,942920472259939;0,8715574207423251;;;;;no;no");
    QTest::newRow("a parabola point beyond the doubles' range")
        << RunConstants{15, 10, 1e308, 170, 1e-3, 300} << italian << 1
        << QByteArray(";0;0,001;0,5294117647058824;0,0092398468413176;15;0;inf;inf;inf;inf;no;no");
    QTest::newRow("the same on the other side")
        << RunConstants{15, 10, -1e308, 170, 1e-3, 300} << english << 1
        << QByteArray(",0,0.001,0.5294117647058824,0.0092398468413176,15,0,-inf,-inf,-inf,-inf,no,"
                      "no");
}

void TableTest::headerAndLinesTypedIn()
{
    QFETCH(RunConstants, constants);
    QFETCH(TableConvention, convention);
    QFETCH(int, line);
    QFETCH(QByteArray, text);
    const QByteArray table =
        tableOf(runOf(constants, true, std::uint64_t(constants.AF0) + 1), convention);
    QVERIFY(table.startsWith(kByteOrderMark));
    QVERIFY(table.endsWith("\r\n"));
    const QList<QByteArray> lines = table.mid(3).split('\n');
    QCOMPARE(lines.size(),
             qsizetype(constants.AF0) + 3); // the header, the steps, and after the last
    QCOMPARE(lines[line], text + '\r');
}

void TableTest::refusedTableLeavesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason"); // %1: the folder
    QTest::addColumn<bool>("oldFile");
    QTest::newRow("a folder that may not be written")
        << "read-only"
        << "non è permesso scrivere nella cartella %1" << true;
    QTest::newRow("a folder that is a file") << "file"
                                             << "la cartella %1 non esiste" << false;
    QTest::newRow("the name of a folder") << "folder"
                                          << "è una cartella" << false;
    // A disk of 16 KiB, filled before the table (some 40 KB) is saved on it.
    QTest::newRow("a full disk") << "full"
                                 << "il disco è pieno" << true;
    QTest::newRow("given up") << "given up"
                              << "il salvataggio è stato annullato" << true;
}

void TableTest::refusedTableLeavesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QFETCH(bool, oldFile);
    const QString folder = m_home.filePath(QStringLiteral("rifiuto-") + kind);
    const QString fileName = QDir(folder).filePath(QStringLiteral("tabella.csv"));
    const QByteArray old = "vecchia\r\n";
    if (kind == QLatin1String("file"))
        QVERIFY(writeFile(folder, old));
    else
        QVERIFY(QDir().mkpath(kind == QLatin1String("folder") ? fileName : folder));
    const auto unmount = qScopeGuard([&] {
        if (kind == QLatin1String("full"))
            QProcess::execute(QStringLiteral("umount"), {folder});
    });
    if (kind == QLatin1String("full") && !mountSmallDisk(folder))
        QSKIP("a small disk cannot be mounted here");
    if (oldFile)
        QVERIFY(writeFile(fileName, old));
    if (kind == QLatin1String("full"))
        QVERIFY(fillDisk(folder));
    if (kind == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner |
                                                  QFile::ReadGroup | QFile::ExeGroup |
                                                  QFile::ReadOther | QFile::ExeOther));
    const QStringList before = everythingIn(folder);
    // Given up at its third question, at the step 8192: a megabyte of the table is written.
    const bool givenUp = kind == QLatin1String("given up");
    const BlendRecord run = runOf(givenUp ? RunConstants{15, 10, 10, 20000, 5, 300} : kDefaults,
                                  true, givenUp ? 20001 : 171);
    int asked = 0;
    QString refused;
    {
        std::optional<AsNobody> nobody;
        if (kind == QLatin1String("read-only"))
            nobody.emplace();
        refused = saveRunTable(run, fileName, TableConvention::Italian, [&](double done, double) {
            ++asked;
            return !(givenUp && done >= 8192);
        });
    }
    QCOMPARE(refused, reason.contains(QLatin1String("%1"))
                          ? reason.arg(QDir::toNativeSeparators(folder))
                          : reason);
    if (givenUp)
        QCOMPARE(asked, 3);
    QCOMPARE(everythingIn(folder), before);
    if (oldFile)
        QCOMPARE(contentsOf(fileName), old);
    else if (kind == QLatin1String("folder"))
        QVERIFY(QFileInfo(fileName).isDir());
}

void TableTest::exportedThroughTheDialog_data()
{
    QTest::addColumn<QString>("typed"); // under the home folder; empty: the name offered
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QString>("told");
    QTest::newRow("for a spreadsheet in Italian, typed without its extension")
        << "Documenti/tabella"
        << "Tabella CSV per foglio di calcolo in italiano (*.csv)"
        << "Documenti/tabella.csv" << ';'
        << "Tabella salvata: tabella.csv nella cartella Documenti";
    QTest::newRow("with the decimal point")
        << "Documenti/punti.csv"
        << "Tabella CSV con punto decimale (*.csv)"
        << "Documenti/punti.csv" << ',' << "Tabella salvata: punti.csv nella cartella Documenti";
    QTest::newRow("the name and the type offered")
        << ""
        << ""
        << "grafico-BETA0-170.csv" << ';'
        << "Tabella salvata: grafico-BETA0-170.csv nella cartella personale";
}

void TableTest::exportedThroughTheDialog()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    QFETCH(QString, saved);
    QFETCH(char, separator);
    QFETCH(QString, told);
    PlotStandIn plot;
    if (typed.isEmpty())
        answerWhenShown<QFileDialog>([](QFileDialog& dialog) { acceptDialog(dialog); });
    else
        chooseInFileDialog(QDir::home().filePath(typed), filter);
    plot.exportTable(runOf(kDefaults, true, 171));
    plot.activateAgain();
    QTRY_COMPARE(plot.announcer.lastAnnouncement(), told);
    QCOMPARE(plot.messages.messages(), QStringList());
    const QByteArray table = contentsOf(QDir::home().filePath(saved));
    QVERIFY2(table.startsWith(kByteOrderMark + QByteArray("passo") + separator +
                              QByteArray("angolo dell'ellisse") + separator),
             table.left(40).constData());
    QCOMPARE(table.count('\n'), 172);
    QVERIFY(QFile::remove(QDir::home().filePath(saved)));
}

void TableTest::dialogSharesTheImagesFolderAndKeepsItsType()
{
    // An image saved in a folder: the table's dialog opens there, the Italian type first.
    const QString images = QDir::home().filePath(QStringLiteral("Immagini"));
    QVERIFY(QDir().mkpath(images));
    chooseInFileDialog(QDir(images).filePath(QStringLiteral("grafico.png")));
    QVERIFY(askWhereToSave(nullptr, QStringLiteral("grafico")));
    PlotStandIn plot;
    const auto offered = [&] {
        QStringList shown;
        answerWhenShown<QFileDialog>([&](QFileDialog& dialog) {
            shown = QStringList{dialog.directory().absolutePath(), dialog.selectedNameFilter(),
                                QFileInfo(dialog.selectedFiles().value(0)).fileName()};
            dialog.reject();
        });
        plot.exportTable(runOf(kDefaults, false, 171));
        return shown;
    };
    QCOMPARE(offered(),
             (QStringList{images, "Tabella CSV per foglio di calcolo in italiano (*.csv)",
                          "grafico-BETA0-170.csv"}));
    // A table saved with the decimal point in another folder: the next export offers both,
    // and the image's dialog that folder.
    const QString documents = QDir::home().filePath(QStringLiteral("Documenti"));
    chooseInFileDialog(QDir(documents).filePath(QStringLiteral("punti.csv")),
                       QStringLiteral("Tabella CSV con punto decimale (*.csv)"));
    plot.exportTable(runOf(kDefaults, false, 171));
    QCOMPARE(offered(), (QStringList{documents, "Tabella CSV con punto decimale (*.csv)",
                                     "grafico-BETA0-170.csv"}));
    QCOMPARE(lastSaveFolder(), documents);
    QCOMPARE(plot.messages.messages(), QStringList());
}

void TableTest::failedExportShowsTheMessage()
{
    // A folder that is not there: the message box the image's save shows, and nothing told.
    PlotStandIn plot;
    const QString fileName = QDir::home().filePath(QStringLiteral("mancante/tabella.csv"));
    chooseInFileDialog(fileName);
    plot.exportTable(runOf(kDefaults, true, 171));
    plot.activateAgain();
    QCOMPARE(plot.messages.messages(),
             QStringList{QStringLiteral("Impossibile salvare il file %1: la cartella %2 non esiste")
                             .arg(fileName, QDir::home().filePath(QStringLiteral("mancante")))});
    QTest::qWait(50);
    QCOMPARE(plot.announcer.lastAnnouncement(), QString());
    QVERIFY(!QFileInfo::exists(QDir::home().filePath(QStringLiteral("mancante"))));
}

void TableTest::cancelledExportLeavesTheOldFile()
{
    // A table of 100 001 steps under the progress dialog, given up by "Annulla" at the
    // dialog's second tick: the file of that name as it was, no temporary file, no message.
    PlotStandIn plot;
    const QString folder = QDir::home().filePath(QStringLiteral("annullata"));
    QVERIFY(QDir().mkpath(folder));
    const QString fileName = QDir(folder).filePath(QStringLiteral("lunga.csv"));
    QVERIFY(writeFile(fileName, "vecchia\r\n"));
    ProgramClock clock(LongRun::kEventsEveryMs);
    clock.atTick = [&] {
        if (clock.ticks == 2)
            pressAnnulla(plot.window);
    };
    chooseInFileDialog(fileName);
    // The dialog asks, as it documents, whether the file is to be replaced: it is.
    answerWhenShown<QMessageBox>(
        [](QMessageBox& question) { question.button(QMessageBox::Yes)->click(); });
    plot.exportTable(runOf({15, 10, 10, 100000, 5, 300}, true, 100001));
    QCOMPARE(clock.ticks, 2);
    QCOMPARE(everythingIn(folder), QStringList{QStringLiteral("lunga.csv")});
    QCOMPARE(contentsOf(fileName), QByteArray("vecchia\r\n"));
    QCOMPARE(plot.messages.messages(), QStringList());
    plot.activateAgain();
    QTest::qWait(50);
    QCOMPARE(plot.announcer.lastAnnouncement(), QString());
}

void TableTest::spreadsheetReadsNumbers_data()
{
    QTest::addColumn<TableConvention>("convention");
    QTest::addColumn<QString>("filterOptions");
    // The import's field separator, text delimiter, character set (UTF-8), first line and
    // column formats (all standard), and language.
    QTest::newRow("Italian, in Italian") << TableConvention::Italian << "CSV:59,34,76,1,,1040";
    QTest::newRow("English, in English") << TableConvention::English << "CSV:44,34,76,1,,1033";
}

namespace {

// A spreadsheet's cell as its flat file holds it: the type of its value, the value, its text.
struct Cell {
    QString type;
    QString value;
    QString text;
};

// The cells of the first table of a flat spreadsheet file, row by row.
QList<QList<Cell>> cellsOf(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<QList<Cell>> rows;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd() && !(xml.isEndElement() && xml.name() == QLatin1String("table"))) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("table-row")) {
            rows.append(QList<Cell>());
        } else if (xml.name() == QLatin1String("table-cell") && !rows.isEmpty()) {
            const QXmlStreamAttributes attributes = xml.attributes();
            Cell cell{attributes.value(QLatin1String("office:value-type")).toString(),
                      attributes.value(QLatin1String("office:value")).toString(),
                      {}};
            const int repeated = std::max(
                1, attributes.value(QLatin1String("table:number-columns-repeated")).toInt());
            while (!(xml.readNext() == QXmlStreamReader::EndElement &&
                     xml.name() == QLatin1String("table-cell")) &&
                   !xml.atEnd())
                if (xml.isStartElement() && xml.name() == QLatin1String("p"))
                    cell.text += xml.readElementText(QXmlStreamReader::IncludeChildElements);
            for (int i = 0; i < repeated; ++i)
                rows.last().append(cell);
        }
    }
    return rows;
}

// The tables converted by the spreadsheet, in a profile of its own, into flat files beside
// them: read as the filter's options say.
bool convertedBySpreadsheet(const QString& soffice, const QTemporaryDir& folder,
                            const QString& filterOptions, const QStringList& files)
{
    QProcess spreadsheet;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), folder.path());
    spreadsheet.setProcessEnvironment(environment);
    spreadsheet.start(
        soffice,
        QStringList{QStringLiteral("-env:UserInstallation=") +
                        QUrl::fromLocalFile(folder.filePath(QStringLiteral("profilo"))).toString(),
                    QStringLiteral("--headless"), QStringLiteral("--infilter=") + filterOptions,
                    QStringLiteral("--convert-to"), QStringLiteral("fods"),
                    QStringLiteral("--outdir"), folder.path()} +
            files);
    return spreadsheet.waitForFinished(120000) &&
           spreadsheet.exitStatus() == QProcess::NormalExit && spreadsheet.exitCode() == 0;
}

// What the spreadsheet made of a step's line that it should not have: its numbers numbers
// (the flat file keeps some fifteen digits of each), its empty fields empty, its words text
// read as UTF-8. Empty when nothing.
QString rowFault(const QList<Cell>& row, const BlendStep& step)
{
    const std::array<double, 10> numbers = numbersOf(step);
    for (std::size_t c = 0; c < numbers.size(); ++c) {
        const Cell cell = row.value(qsizetype(c) + 1);
        const bool read = std::isnan(numbers[c])
                              ? cell.type.isEmpty() && cell.text.isEmpty()
                              : cell.type == QLatin1String("float") &&
                                    std::abs(cell.value.toDouble() - numbers[c]) <=
                                        1e-13 * std::abs(numbers[c]) + 1e-19;
        if (!read)
            return QStringLiteral("%1: %2 \"%3\"")
                .arg(QLatin1String(kHeaderFields[c + 1]), cell.type, cell.text);
    }
    const bool drawn = step.end == plot::StepEnd::Drawn;
    if (row.value(0).type != (drawn ? QStringLiteral("float") : QString()))
        return QStringLiteral("passo: ") + row.value(0).type;
    if (row.value(11).text != (drawn ? QStringLiteral("sì") : QStringLiteral("no")) ||
        row.value(11).type != QLatin1String("string") ||
        row.value(12).type != QLatin1String("string"))
        return QStringLiteral("the words: ") + row.value(11).text + u' ' + row.value(12).text;
    return {};
}

} // namespace

void TableTest::spreadsheetReadsNumbers()
{
    QFETCH(TableConvention, convention);
    QFETCH(QString, filterOptions);
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        QSKIP("no spreadsheet to read the table here");
    // The defaults, whose ellipse x at 90 degrees is written with an exponent, and a run with
    // steps outside the frame and one without a parabola point.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const std::vector<BlendRecord> runs{runOf(kDefaults, true, 171),
                                        runOf({25, 8, 20, 60, -100, 400}, true, 61)};
    QStringList files;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        files << folder.filePath(QStringLiteral("tabella-%1.csv").arg(i));
        QCOMPARE(saveRunTable(runs[i], files.last(), convention), QString());
    }
    QVERIFY(convertedBySpreadsheet(soffice, folder, filterOptions, files));
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const QList<QList<Cell>> rows =
            cellsOf(folder.filePath(QStringLiteral("tabella-%1.fods").arg(i)));
        const std::vector<BlendStep> steps = stepsOf(runs[i]);
        QCOMPARE(rows.size(), qsizetype(steps.size()) + 1);
        for (int c = 0; c < 13; ++c)
            QCOMPARE(rows[0].value(c).text, QString::fromUtf8(kHeaderFields[c]));
        for (std::size_t s = 0; s < steps.size(); ++s) {
            const QString fault = rowFault(rows[qsizetype(s) + 1], steps[s]);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("step %1, %2").arg(s).arg(fault)));
        }
    }
}

QTEST_MAIN(TableTest)
#include "tst_table.moc"
