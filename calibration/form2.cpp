#include "calibration/form2.h"

#include "calibration/figure.h"
#include "calibration/figure_shape.h"
#include "export/figure_menu.h"
#include "figure/vector_sink.h"
#include "messages/message_box.h"
#include "numbers/numbers.h"
#include "palette/palette.h"
#include "screen_reader/spoken_value_bar.h"
#include "shell/command_button.h"
#include "shell/label.h"
#include "shell/navigation.h"
#include "shell/program_settings.h"
#include "shell/shared_values.h"
#include "surface/drawing_area.h"

#include <QLineEdit>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace velmora {

namespace {

// What the drawing shows, told in one sentence: the figure of the latest ratio, and the
// ratios of the earlier figures that are still to be seen with it.
QString figureDescription(const std::vector<calibration::UpdateRecord>& drawn)
{
    QStringList ratios;
    for (const calibration::UpdateRecord& record : drawn) {
        const QString ratio = numberToText(record.incr);
        ratios.removeAll(ratio);
        ratios.append(ratio);
    }
    if (ratios.isEmpty())
        return QStringLiteral("Nessuna figura disegnata.");
    QString text = QStringLiteral("La figura rossa per il rapporto altezza/larghezza %1, con i "
                                  "due assi che passano per il suo centro")
                       .arg(ratios.takeLast());
    if (ratios.size() == 1)
        text += QStringLiteral("; resta visibile quella per %1").arg(ratios.constFirst());
    else if (ratios.size() > 1)
        text += QStringLiteral("; restano visibili quelle per %1 e %2")
                    .arg(ratios.mid(0, ratios.size() - 1).join(QStringLiteral(", ")),
                         ratios.constLast());
    return text + QLatin1Char('.');
}

} // namespace

Form2::Form2(Navigation& navigation, SharedValues& values)
    : FormWindow(navigation, QStringLiteral("Form2"), Opens::Maximised), m_values(values),
      m_drawing(new DrawingArea(this)),
      Label1(new Label(
          QStringLiteral("Per calibrare l' impostazione corretta della risoluzione dello SCHERMO"),
          this)),
      HScroll1(new SpokenValueBar(Qt::Horizontal, this)),
      Command2(new CommandButton(QStringLiteral("KLICCARE  sulla barra di scorrimento fino a "
                                                "che la figura  risulti una CIRCONFERENZA"),
                                 this)),
      Text1(new QLineEdit(QStringLiteral("Text1"), this)),
      Command1(new CommandButton(QStringLiteral("OK - continua"), this)),
      Command3(new CommandButton(QStringLiteral("ESCI"), this)), m_announcer(this)
{
    m_drawing->setObjectName(QStringLiteral("DrawingArea"));
    addFigureMenu();
    nameControls();
    placeControls();
    setUpScrollBar();
    wireControls();
}

void Form2::addFigureMenu()
{
    // The figure can be saved, copied and printed from its menu and the window's keys, drawn
    // again from its records.
    new FigureMenu(
        m_drawing, navigation().activation(), m_announcer,
        {QStringLiteral("Calibrazione"),
         // Told apart by the ratio: calibrazione-0,55.
         [this] { return QStringLiteral("calibrazione-") + numberToText(m_values.Incr); },
         [this] {
             // The calibration is never magnified: its view is always whole.
             return [records = m_records.drawn()](VectorSink& sink, const ZoomView&,
                                                  const KeepDrawing& keepGoing) {
                 return calibration::drawAgain(sink, records, keepGoing);
             };
         }});
}

void Form2::nameControls()
{
    Label1->setObjectName(QStringLiteral("Label1"));
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    Command2->setObjectName(QStringLiteral("Command2"));
    Text1->setObjectName(QStringLiteral("Text1"));
    Command1->setObjectName(QStringLiteral("Command1"));
    Command3->setObjectName(QStringLiteral("Command3"));
    // No caption stands beside the bar or the field: a screen reader needs their names.
    HScroll1->setAccessibleName(QStringLiteral("Rapporto altezza/larghezza"));
    // The bar tells the ratio with the figure's shape, which a screen reader's user cannot
    // see; what that shape is, it says when it is read.
    HScroll1->setSpokenNote(
        QStringLiteral("La forma è quella della figura rossa sui punti di questo schermo"));
    Text1->setAccessibleName(QStringLiteral("Valore del rapporto altezza/larghezza"));
    // Heard as the window opens, after its caption.
    setAccessibleDescription(Label1->text());
}

void Form2::placeControls()
{
    setClientSize(9855, 6840);
    place(Label1, {360, 240, 9135, 495});
    place(HScroll1, {480, 1080, 5895, 255});
    place(Command2, {360, 1560, 6255, 735});
    place(Text1, {360, 2880, 735, 375});
    place(Command1, {3120, 2880, 1575, 615});
    place(Command3, {360, 4080, 1695, 615});

    QFont labelFont(QStringLiteral("MS Sans Serif"));
    labelFont.setPointSizeF(13.5);
    Label1->setFont(labelFont);
    Label1->setTextColour(fromBgr(0x000000FF));
    Label1->fitToText();
}

void Form2::setUpScrollBar()
{
    // One position per arrow or trough click. Without tracking a dragged thumb changes
    // nothing until it is released, and the release is one change: the figure is not
    // redrawn 7200 points at a time for every pixel the thumb passes.
    HScroll1->setRange(1, 30);
    HScroll1->setValue(1);
    HScroll1->setSingleStep(1);
    HScroll1->setPageStep(1);
    HScroll1->setTracking(false);
    // A scroll bar inverts its controls by default so that the wheel scrolls content
    // downwards; on a horizontal bar that also turns the arrow keys round. Here the bar
    // sets a value: the right arrow raises it, the left one lowers it.
    HScroll1->setInvertedControls(false);
    HScroll1->setFocusPolicy(Qt::StrongFocus);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
}

void Form2::wireControls()
{
    // The buttons are standard push buttons in the system's button colour. Command2 only
    // tells the user what to do: it has no handler.
    Command1->onClick([this] { Command1_Click(); });
    Command3->onClick([this] { Command3_Click(); });

    // The drawing comes last in the focus order, after the controls in theirs: a screen
    // reader hears what it shows, and the Menu key or Shift+F10 opens its menu.
    m_drawing->describeAs(QStringLiteral("Figura di calibrazione"),
                          [this] { return figureDescription(m_records.drawn()); });

    // The arrow keys move the scroll bar as soon as the window opens.
    setTabOrder(HScroll1, Text1);
    setTabOrder(Text1, Command1);
    setTabOrder(Command1, Command2);
    setTabOrder(Command2, Command3);
    setTabOrder(Command3, m_drawing);
    HScroll1->setFocus();
}

void Form2::Form_Activate()
{
    // Every activation starts from the refused ratio, wherever the scroll bar stands, and
    // draws over what is already there.
    P1 = calibration::degreeFactor();
    m_values.Incr = calibration::kRatioAtActivation;
    showIncr();
    drawUpdate();
}

void Form2::HScroll1_Change()
{
    const double next = calibration::ratioForPosition(static_cast<std::int16_t>(HScroll1->value()));
    // A lower ratio makes the figure taller: the drawing is wiped first. A higher one draws
    // the flatter figure over the earlier ones, which stay visible above and below it.
    if (m_values.Incr > next) {
        m_drawing->surface().Cls();
        m_records.clear();
    }
    m_values.Incr = calibration::ratioForPosition(static_cast<std::int16_t>(HScroll1->value()));
    showIncr();
    drawUpdate();
    // The new ratio is told whichever control has the focus; not while the window is not
    // the active one (as when it is being built), where nobody is listening to it yet.
    if (isActiveWindow())
        m_announcer.announce(HScroll1->spokenValue());
}

void Form2::drawUpdate()
{
    m_records.add({m_drawing->surface().drawingState(), m_values.Incr, P1});
    COORDINATE();
    TRACCIA();
    m_drawing->descriptionChanged();
}

void Form2::COORDINATE()
{
    const calibration::FigureFrame frame =
        calibration::drawAxes(m_drawing->surface(), m_values.Incr);
    CX = frame.CX;
    CY = frame.CY;
    TRACCIA();
}

void Form2::TRACCIA()
{
    calibration::drawFigure(m_drawing->surface(), P1, CX, CY);
}

void Form2::Command1_Click()
{
    if (m_values.Incr > calibration::kAcceptedAbove) {
        // The ratio belongs to this screen: a lesson opened later on this computer is drawn
        // with it rather than with the ratio of the screen it was made on.
        ProgramSettings().setValue(QStringLiteral("calibration/ratio"), m_values.Incr);
        navigation().showEntry();
    } else
        MsgBox(QStringLiteral("Impostare la risoluzione SCHERMO"));
}

void Form2::Command3_Click()
{
    navigation().End();
}

double Form2::Incr() const
{
    return m_values.Incr;
}

void Form2::showIncr()
{
    // Every activation sets the same ratio again: a field that already shows it is left
    // as it is.
    const QString text = numberToText(m_values.Incr);
    if (Text1->text() != text)
        Text1->setText(text);
    // A screen reader hears the bar by the ratio the field shows, not by its position, and
    // how the figure drawn for it stands on the drawing area's pixels; at an end of the bar,
    // that it is there.
    const Surface& surface = m_drawing->surface();
    const double ratio = surface.devicePixelRatio();
    HScroll1->setSpokenValue(calibration::ratioAndShape(
        m_values.Incr, surface.areaSize().width() * ratio, surface.areaSize().height() * ratio,
        calibration::barPlace(HScroll1->value(), HScroll1->minimum(), HScroll1->maximum())));
}

} // namespace velmora
