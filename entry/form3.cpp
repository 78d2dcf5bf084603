/*
 * Builds a window of six text fields and two buttons, and hands what is typed to a SharedValues
 * object that it holds by reference. The constructor ties each field to its cell and refusal
 * message in m_readers, then arrange() gives every widget its parent, place and tab position.
 * Clicking Command2 walks m_readers in order, stops at the first cell left blank, and otherwise
 * saves the texts, resets an out-of-range colour index and shows the plot. The LeggiText methods
 * read one field at a time through the same table, and showConstants() puts saved texts back into
 * the fields.
 */
#include "entry/form3.h"

#include "shell/command_button.h"
#include "shell/label.h"
#include "shell/navigation.h"
#include "shell/note_panel.h"

#include <QApplication>
#include <QGroupBox>
#include <QLineEdit>

#include <array>

#include <limits>

namespace velmora {

namespace {

// The advice beside "ELLISSE A", line by line as the panel shows it.
NotePanel::Document ellipseNote()
{
    // Each list entry is one panel line, so a longer sentence has to be split by hand; the empty
    // QString() leaves a blank line.
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    return {font,
            QColor(255, 0, 0),
            {QStringLiteral("Se  BETA0 < 20 la curva risultante"),
             QStringLiteral("sarà data con punti molto distanti."), QString(),
             QStringLiteral("Gli ASSI non devono superare il "), QStringLiteral("valore 45.")},
            0};
}

// The advice beside "PARABOLA": two paragraphs, broken where the panel breaks them.
NotePanel::Document parabolaNote()
{
    QFont font(QStringLiteral("Courier New"));
    font.setPointSizeF(10);
    return {font,
            QColor(0, 0, 255),
            {QStringLiteral("Se  BETA1 < 10 la curva risultante"),
             QStringLiteral("risulterà incompleta perché punti"),
             QStringLiteral("della Parabola sono fuori campo."), QString(),
             QStringLiteral("Per p negativo parabola aperta a"), QStringLiteral("sinistra.")},
            0};
}

// Labels and frames keep the toolkit's own background on the white window.
void keepDefaultBackground(QWidget* widget)
{
    // The form's white palette passes down to its children, so the application's palette is set
    // explicitly here. A child widget does not fill its own background by default, hence the
    // second call.
    widget->setPalette(QApplication::palette(widget));
    widget->setAutoFillBackground(true);
}

} // namespace

// C++ initialises members in the order the class declares them, not the order written here.
// m_readers copies the field pointers and takes addresses inside m_values, so both must be
// declared before it. The order of its entries is also the order in which Command2_Click() reads
// the fields.
Form3::Form3(Navigation& navigation, SharedValues& values)
    : FormWindow(navigation, QStringLiteral("Form3"), Opens::Maximised), m_values(values),
      Text1(new QLineEdit(QStringLiteral("15"))), Text2(new QLineEdit(QStringLiteral("10"))),
      Text3(new QLineEdit(QStringLiteral("10"))), Text6(new QLineEdit(QStringLiteral("170"))),
      Text7(new QLineEdit(QStringLiteral("75"))), Text8(new QLineEdit(QStringLiteral("250"))),
      d(new NotePanel(ellipseNote(), this)), OLE1(new NotePanel(parabolaNote(), this)),
      Command1(new CommandButton(QStringLiteral("ESCI"), this)),
      Command2(new CommandButton(QStringLiteral("AVANTI"), this)),
      m_readers{{
          {Text1, &m_values.VALa, QStringLiteral("Asse Magg.di A non è un numero")},
          {Text2, &m_values.VALb, QStringLiteral("Asse Min. di A non è un numero")},
          {Text3, &m_values.VALc, QStringLiteral("Asse Magg. di B non è un numero")},
          {Text6, &m_values.ALFA0, QStringLiteral("ALFA0 non è un numero"), true},
          {Text7, &m_values.ALFA1, QStringLiteral("ALFA1 non è un numero")},
          {Text8, &m_values.ALFAn, QStringLiteral("ALFAn non è un numero")},
      }}
{
    arrange();
    // Capturing this is sound because the button is a child of the form and is destroyed with it.
    Command1->onClick([this] { Command1_Click(); });
    Command2->onClick([this] { Command2_Click(); });
    offerLessonOpening();
}

void Form3::arrange()
{
    setClientSize(10605, 7245);
    QPalette white = palette();
    white.setColor(QPalette::Window, QColor(255, 255, 255));
    setPalette(white);
    setAutoFillBackground(true);

    placeTitle();
    auto* Frame1 = new QGroupBox(QStringLiteral("ELLISSE A"), this);
    auto* Frame2 = new QGroupBox(QStringLiteral("PARABOLA"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame2->setObjectName(QStringLiteral("Frame2"));
    place(Frame1, {720, 960, 4695, 1935});
    place(Frame2, {720, 3240, 4695, 1935});
    keepDefaultBackground(Frame1);
    keepDefaultBackground(Frame2);
    placeCaptions(Frame1, Frame2);
    placeFields(Frame1, Frame2);
    placeNotes();
    // Has to follow placeFields(): setTabOrder() needs both widgets in the same window, and the
    // text fields have no parent until then.
    placeCommands();
}

void Form3::placeTitle()
{
    auto* Label1 = new Label(QStringLiteral("IMPOSTARE I VALORI DELLE COSTANTI"), this);
    QFont title(QStringLiteral("MS Sans Serif"));
    title.setPointSizeF(13.5);
    title.setBold(true);
    Label1->setFont(title);
    keepDefaultBackground(Label1);
    Label1->setTextColour(QColor(255, 0, 0));
    Label1->setObjectName(QStringLiteral("Label1"));
    place(Label1, {1800, 360, 6135, 375});
    // Font and place are set first, since the fit depends on the font and a later place() would
    // replace the fitted size.
    Label1->fitToText();
    // Heard as the window opens, after its caption.
    setAccessibleDescription(Label1->text());
}

void Form3::placeCaptions(QGroupBox* Frame1, QGroupBox* Frame2)
{
    // Inside a frame, places count from the frame's corner.
    // Each caption is its field's buddy: a screen reader names the field after it rather
    // than after the frame, which holds three fields.
    struct Caption {
        const char* name;
        QGroupBox* frame;
        const char* text;
        TwipsRect rect;
        QLineEdit* field;
    };
    for (const Caption& caption : {
             Caption{"Label2", Frame1, " Asse Maggiore", {240, 360, 1215, 255}, Text1},
             Caption{"Label3", Frame1, "Asse Minore", {240, 960, 1335, 255}, Text2},
             Caption{"Label7", Frame1, "Valore di BETA0", {2280, 720, 1215, 255}, Text6},
             Caption{"Label5", Frame2, "PARAMETRO = p", {120, 720, 1455, 255}, Text3},
             Caption{"Label8", Frame2, "Valore di BETA1", {2280, 360, 1215, 375}, Text7},
             Caption{"Label9", Frame2, "Valore di BETAn", {2280, 1080, 1215, 255}, Text8},
         }) {
        // The texts are plain char strings read as Latin-1, so an accented letter from a UTF-8
        // source would show as two wrong characters.
        auto* label = new Label(QString::fromLatin1(caption.text), caption.frame);
        label->setObjectName(QString::fromLatin1(caption.name));
        label->setBuddy(caption.field);
        keepDefaultBackground(label);
        place(label, caption.rect);
        label->fitToText();
    }
}

void Form3::placeFields(QGroupBox* Frame1, QGroupBox* Frame2)
{
    // Inside a frame, places count from the frame's corner.
    struct Field {
        const char* name;
        QLineEdit* edit;
        QGroupBox* frame;
        TwipsRect rect;
    };
    for (const Field& field : {
             Field{"Text1", Text1, Frame1, {1560, 360, 495, 375}},
             Field{"Text2", Text2, Frame1, {1560, 960, 495, 375}},
             Field{"Text6", Text6, Frame1, {3720, 720, 615, 375}},
             Field{"Text3", Text3, Frame2, {1680, 600, 495, 375}},
             Field{"Text7", Text7, Frame2, {3720, 360, 615, 375}},
             Field{"Text8", Text8, Frame2, {3720, 1080, 615, 375}},
         }) {
        // The constructor creates the fields without a parent; from here the frame owns and
        // deletes them.
        field.edit->setParent(field.frame);
        field.edit->setObjectName(QString::fromLatin1(field.name));
        // QLineEdit otherwise cuts text at 32767 characters, including text set by
        // showConstants().
        field.edit->setMaxLength(std::numeric_limits<int>::max());
        place(field.edit, field.rect);
    }
}

void Form3::placeNotes()
{
    d->setObjectName(QStringLiteral("d"));
    OLE1->setObjectName(QStringLiteral("OLE1"));
    d->setAccessibleName(QStringLiteral("Nota sull'ellisse"));
    OLE1->setAccessibleName(QStringLiteral("Nota sulla parabola"));
    // These sizes are minimums: the loop below takes the larger width and the larger height
    // separately, so a 200 by 80 panel with a 180 by 90 document becomes 200 by 90.
    place(d, {5520, 1320, 3375, 1215});
    place(OLE1, {5490, 3480, 4335, 1455});
    // Our fonts may need a little more room than the panels were drawn with: a note is
    // never clipped, so a panel grows to its document.
    for (NotePanel* panel : {d, OLE1})
        panel->resize(panel->size().expandedTo(panel->documentSize()));
}

void Form3::placeCommands()
{
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2->setObjectName(QStringLiteral("Command2"));
    place(Command1, {1080, 6000, 1935, 735});
    place(Command2, {4080, 6000, 1935, 735});

    // Ten widgets are chained by nine pairwise calls, each pair starting where the last one ended.
    QWidget* tabOrder[] = {Command2, Command1, Text1, Text2, Text3, Text6, Text7, Text8, d, OLE1};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    Command2->setFocus();
}

void Form3::Form_Activate()
{
    for (QLineEdit* field : {Text1, Text2, Text3, Text6, Text7, Text8})
        setBackColor(*field, kFieldWhite);
}

// Ends without reading the fields, so edits not yet read do not reach m_values.
void Form3::Command1_Click()
{
    navigation().End();
}

void Form3::Command2_Click()
{
    // The first refused field stops the click: one message, and no later field is read.
    for (const FieldReader& reader : m_readers) {
        // A return here leaves the cells of earlier fields already read, while typed, Miocolor and
        // the plot stay untouched. If Text3 is refused, VALa and VALb have been read but typed
        // still holds the previous set.
        read(reader);
        if (reader.cell->isBlank())
            return;
    }
    // Keeps the raw texts, not the numbers. showConstants() relies on this same order: typed[3]
    // belongs to Text6, not to a fourth field.
    const std::array<const QLineEdit*, 6> fields{Text1, Text2, Text3, Text6, Text7, Text8};
    for (std::size_t i = 0; i < fields.size(); ++i)
        m_values.typed[i] = fields[i]->text();
    // The plot advances the colour index after each curve: back to the first colours.
    if (m_values.Miocolor < 0)
        m_values.Miocolor = 0;
    // An index from 0 to 6 is kept: 6 goes on to the plot, 7 becomes 0.
    if (m_values.Miocolor > 6)
        m_values.Miocolor = 0;
    // Comes last, once the cells, texts and colour index are all in place.
    navigation().showPlot();
}

// Changes only what the fields show; the cells in m_values wait for the next read.
void Form3::showConstants(const std::array<QString, 6>& typed)
{
    const std::array<QLineEdit*, 6> fields{Text1, Text2, Text3, Text6, Text7, Text8};
    for (std::size_t i = 0; i < fields.size(); ++i)
        fields[i]->setText(typed[i]);
}

// The Reads constants index m_readers, so they must follow the order of its entries in the
// constructor. Unlike Command2_Click(), these methods do not look at the cell afterwards.
void Form3::LeggiText1()
{
    read(m_readers[ReadsText1]);
}

void Form3::LeggiText2()
{
    read(m_readers[ReadsText2]);
}

void Form3::LeggiText3()
{
    read(m_readers[ReadsText3]);
}

void Form3::LeggiText6()
{
    // Text6 has the fourth entry, so this constant must be 3.
    read(m_readers[ReadsText6]);
}

void Form3::LeggiText7()
{
    read(m_readers[ReadsText7]);
}

void Form3::LeggiText8()
{
    read(m_readers[ReadsText8]);
}

} // namespace velmora
