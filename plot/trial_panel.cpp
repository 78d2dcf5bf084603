#include "plot/trial_panel.h"

#include "numbers/numbers.h"
#include "screen_reader/announcer.h"
#include "screen_reader/spoken_value_bar.h"
#include "shell/field_reader.h"
#include "shell/long_run.h"
#include "surface/drawing_area.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace velmora {

namespace {

// The entry window's captions, which name the sliders and the fields for a screen reader.
constexpr const char16_t* kCaptions[] = {u"Asse Maggiore",
                                         u"Asse Minore",
                                         u"PARAMETRO = p",
                                         u"Valore di BETA0",
                                         u"Valore di BETA1",
                                         u"Valore di BETAn",
                                         u"OX",
                                         u"OY"};
constexpr const char* kNames[] = {"Va", "Vb", "Vc", "AF0", "AF1", "AFn", "OX", "OY"};
constexpr std::size_t kBeta0 = 3;
// After the last move of a slider, the wait before a partial trial is drawn whole.
constexpr int kRestMilliseconds = 300;
constexpr int kPanelWidth = 300;

// A screen reader hears the panel as a group of the window's controls. A frame's own role is
// a window's: a screen reader would take the panel for a window of its own, not the active
// one, and say nothing of the control that gets the focus in it.
QAccessibleInterface* panelAccessible(const QString&, QObject* object)
{
    if (auto* panel = qobject_cast<TrialPanel*>(object))
        return new QAccessibleWidget(panel, QAccessible::Grouping);
    return nullptr;
}

} // namespace

TrialPanel::TrialPanel(QWidget& window, ActivationTracker& activation, DrawingArea& drawing,
                       Announcer& announcer, Window hooks)
    : QFrame(&window), m_window(window), m_activation(activation), m_drawing(drawing),
      m_announcer(announcer), m_hooks(std::move(hooks))
{
    static const bool grouped = (QAccessible::installFactory(panelAccessible), true);
    Q_UNUSED(grouped);
    setObjectName(QStringLiteral("TrialPanel"));
    setAccessibleName(QStringLiteral("Prova le costanti"));
    // A panel of the window over the drawing: framed, on the window's own background.
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Prova le costanti"), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    layout->addWidget(title);
    buildRows();
    buildButtons();
    m_rest.setSingleShot(true);
    m_rest.setInterval(kRestMilliseconds);
    connect(&m_rest, &QTimer::timeout, this, [this] { completeTrial(); });
    // Escape anywhere in the panel closes it.
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(escape);
    connect(escape, &QAction::triggered, this, [this] { close(); });
    // A new size of the window resizes the figure after this panel hears of it.
    window.installEventFilter(this);
    hide();
}

void TrialPanel::buildRows()
{
    auto* grid = new QGridLayout;
    const std::array<plot::SliderScale, 8> scales = plot::trialScales();
    const int fieldWidth = fontMetrics().horizontalAdvance(QStringLiteral("-10000000,5")) + 8;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const QString caption = QString::fromUtf16(kCaptions[i]);
        auto* label = new QLabel(caption, this);
        auto* slider = new SpokenValueBar(Qt::Horizontal, this);
        auto* field = new QLineEdit(this);
        slider->setObjectName(QLatin1String(kNames[i]) + QStringLiteral("Slider"));
        field->setObjectName(QLatin1String(kNames[i]) + QStringLiteral("Field"));
        slider->setAccessibleName(caption);
        label->setBuddy(field);
        slider->setRange(0, scales[i].positions() - 1);
        slider->setSingleStep(1);
        slider->setPageStep(std::max(1, scales[i].positions() / 10));
        // As the calibration's bar: the right arrow raises the value.
        slider->setInvertedControls(false);
        slider->setFocusPolicy(Qt::StrongFocus);
        field->setFixedWidth(fieldWidth);
        const auto row = static_cast<int>(i);
        grid->addWidget(label, row, 0);
        grid->addWidget(slider, row, 1);
        grid->addWidget(field, row, 2);
        m_rows[i] = Row{label, slider, field, scales[i], 0, QString()};
        connect(slider, &QScrollBar::valueChanged, this, [this, i] {
            if (!m_placingSliders)
                sliderMoved(i);
        });
        connect(field, &QLineEdit::editingFinished, this, [this, i] { fieldRead(i); });
    }
    grid->setColumnStretch(1, 1);
    static_cast<QVBoxLayout*>(layout())->addLayout(grid);
}

void TrialPanel::buildButtons()
{
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("TrialStatus"));
    m_status->setWordWrap(true);
    // Room for two lines, so that the panel keeps its size whatever the line says.
    m_status->setMinimumHeight(2 * fontMetrics().lineSpacing());
    m_add = new QPushButton(QStringLiteral("Aggiungi al disegno"), this);
    m_close = new QPushButton(QStringLiteral("Chiudi"), this);
    m_add->setObjectName(QStringLiteral("AddTrial"));
    m_close->setObjectName(QStringLiteral("CloseTrial"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addWidget(m_close);
    auto* column = static_cast<QVBoxLayout*>(layout());
    column->addWidget(m_status);
    column->addLayout(buttons);
    connect(m_add, &QPushButton::clicked, this, [this] {
        completeTrial();
        for (std::size_t i = 0; i < m_rows.size(); ++i)
            setRow(i, m_rows[i].value, m_rows[i].text);
        m_hooks.add(values());
    });
    connect(m_close, &QPushButton::clicked, this, [this] { close(); });
    setFixedWidth(std::max(kPanelWidth, sizeHint().width()));
}

void TrialPanel::open(const plot::TrialValues& start)
{
    if (isOpen())
        return;
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        setRow(i, start.numbers[i], start.texts[i]);
    m_status->clear();
    m_partialTold = false;
    // The walk's ring and construction belong to the figure under the trial.
    m_drawing.clearMarker();
    // Over the figure as the view shows it; a construction playing ends as the trial takes
    // its place.
    m_picture.emplace(m_drawing.viewed());
    m_drawing.showInstead(&m_picture->surface(), [this] { close(); });
    resize(width(), sizeHint().height());
    show();
    raise();
    focusOrder();
    m_rows[0].slider->setFocus();
    redraw(plot::kStepsWhileMoving);
    completeTrial();
}

void TrialPanel::focusOrder()
{
    // After the drawing, while the panel is there to be reached.
    QWidget* previous = &m_drawing;
    for (const Row& row : m_rows) {
        QWidget::setTabOrder(previous, row.slider);
        QWidget::setTabOrder(row.slider, row.field);
        previous = row.field;
    }
    QWidget::setTabOrder(previous, m_add);
    QWidget::setTabOrder(m_add, m_close);
}

void TrialPanel::close()
{
    if (!isOpen())
        return;
    m_rest.stop();
    m_drawing.showInstead(nullptr);
    m_picture.reset();
    hide();
    m_drawing.setFocus();
    emit closed();
}

void TrialPanel::follow()
{
    if (!isOpen())
        return;
    // The figure itself, not the trial, becomes the base.
    m_picture->takeBase(m_drawing.viewed());
    redraw(plot::kStepsWhileMoving);
    completeTrial();
}

bool TrialPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_window && event->type() == QEvent::Resize && isOpen())
        QMetaObject::invokeMethod(this, &TrialPanel::follow, Qt::QueuedConnection);
    return QFrame::eventFilter(watched, event);
}

plot::TrialValues TrialPanel::values() const
{
    plot::TrialValues values;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        values.numbers[i] = m_rows[i].value;
        values.texts[i] = m_rows[i].text;
    }
    return values;
}

void TrialPanel::setRow(std::size_t row, double value, const QString& text)
{
    Row& r = m_rows[row];
    r.value = value;
    r.text = text;
    r.field->setText(text);
    setBackColor(*r.field, kFieldWhite);
    // A number beyond the slider's range still counts: the slider stands at its end.
    m_placingSliders = true;
    r.slider->setValue(r.scale.positionOf(value));
    m_placingSliders = false;
    r.slider->setSpokenValue(text);
}

void TrialPanel::sliderMoved(std::size_t row)
{
    Row& r = m_rows[row];
    const double value = r.scale.valueAt(r.slider->value());
    setRow(row, value, numberToText(value));
    redraw(plot::kStepsWhileMoving);
    if (m_picture->partial())
        m_rest.start();
    else
        m_rest.stop();
    tell(r.text);
}

void TrialPanel::fieldRead(std::size_t row)
{
    Row& r = m_rows[row];
    const QString text = r.field->text();
    if (text == r.text)
        return;
    const std::optional<double> number = parseNumber(text);
    if (!number)
        return refuse(row, QStringLiteral("«%1» non è un numero").arg(text));
    // As the entry window's reader of BETA0: a run of no steps at all.
    if (row == kBeta0 && *number == 0)
        return refuse(row, QStringLiteral("BETA0 non può essere 0"));
    setRow(row, *number, text);
    m_status->clear();
    // Typed and read at once: drawn whole, under the progress dialog if it takes long.
    redraw(plot::kStepsWhileMoving);
    completeTrial();
}

void TrialPanel::refuse(std::size_t row, const QString& why)
{
    Row& r = m_rows[row];
    setBackColor(*r.field, kFieldRed);
    const QString words = QStringLiteral("%1: %2; resta %3.").arg(r.caption->text(), why, r.text);
    m_status->setText(words);
    m_announcer.announce(words);
}

void TrialPanel::redraw(std::optional<std::uint64_t> most)
{
    m_picture->draw(values().constants(), m_hooks.look(), m_drawing.view(), most);
    showProgress();
}

void TrialPanel::completeTrial()
{
    m_rest.stop();
    if (!m_picture || !m_picture->partial())
        return;
    {
        LongRun run(&m_window, m_activation);
        m_picture->complete([&](double done, double total) { return run.keepGoing(done, total); });
    }
    showProgress();
    if (m_partialTold && !m_picture->partial()) {
        m_partialTold = false;
        m_announcer.announce(QStringLiteral("Prova completa"));
    }
}

QString TrialPanel::partialWords() const
{
    const QLocale locale;
    return QStringLiteral("Prova parziale: %1 passi di %2")
        .arg(locale.toString(static_cast<qulonglong>(m_picture->stepsDrawn())),
             locale.toString(static_cast<qulonglong>(m_picture->stepsOfRun())));
}

void TrialPanel::showProgress()
{
    if (m_picture->partial())
        m_status->setText(partialWords());
    else if (m_status->text().startsWith(QStringLiteral("Prova parziale")))
        m_status->clear();
}

void TrialPanel::tell(const QString& words)
{
    // Not while the window is not the active one, where nobody is listening.
    if (!m_window.isActiveWindow())
        return;
    if (m_picture->partial() && !m_partialTold) {
        m_partialTold = true;
        return m_announcer.announce(words + QStringLiteral(". ") + partialWords());
    }
    m_announcer.announce(words);
}

QString TrialPanel::status() const
{
    return m_status->text();
}

} // namespace velmora
