#include "screen_reader/line_edit_accessible.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QValidator>

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

// The accessibility events of a focus change, from the moment the focus starts to leave a
// control until the toolkit has told where it arrived. Every event goes on as it comes,
// but for the text fields': the emptied selection of the field left is not told, and the
// caret and selection of the field that takes the focus wait for the focus. A screen
// reader reads them with the field it is told of; told after, they would be read again
// when it comes to them, by then perhaps of a field the user has already left, and told
// before, as the toolkit tells them, they are read as news of a field that is not yet the
// focus. Those of a field the focus does not reach after all are told as the move ends.
// The toolkit hands the events to one handler at a time; this one is in place only while
// the focus moves.
class FocusMove final : public QObject {
public:
    explicit FocusMove(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusAboutToChange)
            begin();
        return QObject::eventFilter(watched, event);
    }

private:
    static FocusMove* s_moving;

    void begin()
    {
        if (s_moving)
            return;
        s_moving = this;
        m_previous = QAccessible::installUpdateHandler(&FocusMove::update);
        // The focus moved into a menu is never told: the move ends when its events are over.
        QMetaObject::invokeMethod(
            this, [this] { end(); }, Qt::QueuedConnection);
    }

    void end()
    {
        if (s_moving != this)
            return;
        s_moving = nullptr;
        QAccessible::installUpdateHandler(m_previous);
        const QList<QPointer<QLineEdit>> held = std::exchange(m_held, {});
        for (QLineEdit* field : held) {
            if (!field)
                continue;
            QAccessibleTextCursorEvent caret(field, field->cursorPosition());
            QAccessible::updateAccessibility(&caret);
            const int start = field->selectionStart();
            QAccessibleTextSelectionEvent selection(
                field, std::max(start, 0),
                start < 0 ? 0 : start + static_cast<int>(field->selectedText().size()));
            selection.setCursorPosition(field->cursorPosition());
            QAccessible::updateAccessibility(&selection);
        }
    }

    static void update(QAccessibleEvent* event)
    {
        FocusMove* move = s_moving;
        auto* field = qobject_cast<QLineEdit*>(event->object());
        const QAccessible::Event type = event->type();
        if (field &&
            (type == QAccessible::TextSelectionChanged || type == QAccessible::TextCaretMoved)) {
            if (field->hasFocus()) {
                if (!move->m_held.contains(field))
                    move->m_held.append(field);
                return;
            }
            if (type == QAccessible::TextSelectionChanged && !field->hasSelectedText())
                return;
        }
        move->pass(event);
        if (type == QAccessible::Focus) {
            move->m_held.removeAll(field);
            move->end();
        }
    }

    // The event on its way, as if no handler of this move were in place.
    void pass(QAccessibleEvent* event)
    {
        QAccessible::installUpdateHandler(m_previous);
        QAccessible::updateAccessibility(event);
        QAccessible::installUpdateHandler(&FocusMove::update);
    }

    QAccessible::UpdateHandler m_previous = nullptr;
    QList<QPointer<QLineEdit>> m_held;
};

FocusMove* FocusMove::s_moving = nullptr;

QAccessible::UpdateHandler g_beforeInactiveFields = nullptr;

// Every event on its way but the news of a field in a window that is not the active one.
void leaveOutInactiveFieldNews(QAccessibleEvent* event)
{
    if (isFieldNewsOfAnInactiveWindow(event))
        return;
    QAccessible::installUpdateHandler(g_beforeInactiveFields);
    QAccessible::updateAccessibility(event);
    QAccessible::installUpdateHandler(&leaveOutInactiveFieldNews);
}

} // namespace

bool isFieldNewsOfAnInactiveWindow(QAccessibleEvent* event)
{
    const QAccessible::Event type = event->type();
    if (type != QAccessible::TextSelectionChanged && type != QAccessible::TextCaretMoved)
        return false;
    const auto* field = qobject_cast<QLineEdit*>(event->object());
    return field && !field->isActiveWindow();
}

void tellFieldSelectionsWithTheFocus()
{
    static FocusMove* const move = [] {
        g_beforeInactiveFields = QAccessible::installUpdateHandler(&leaveOutInactiveFieldNews);
        auto* filter = new FocusMove(qApp);
        qApp->installEventFilter(filter);
        return filter;
    }();
    Q_UNUSED(move);
}

LineEditAccessible::LineEditAccessible(QLineEdit* field)
    : TextRunAccessible(field, QAccessible::EditableText)
{
    addControllingSignal(QStringLiteral("textChanged(const QString&)"));
    addControllingSignal(QStringLiteral("returnPressed()"));
}

QLineEdit* LineEditAccessible::lineEdit() const
{
    return static_cast<QLineEdit*>(widget());
}

QString LineEditAccessible::spokenText() const
{
    return lineEdit()->displayText();
}

QString LineEditAccessible::text(QAccessible::Text t) const
{
    QString str;
    if (t == QAccessible::Value)
        str = lineEdit()->displayText();
    if (str.isEmpty())
        str = QAccessibleWidget::text(t);
    if (str.isEmpty() && t == QAccessible::Description)
        str = lineEdit()->placeholderText();
    return str;
}

void LineEditAccessible::setText(QAccessible::Text t, const QString& text)
{
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    QString newText = text;
    if (const QValidator* validator = lineEdit()->validator()) {
        int position = 0;
        if (validator->validate(newText, position) != QValidator::Acceptable)
            return;
    }
    lineEdit()->setText(newText);
}

QAccessible::State LineEditAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    const QLineEdit* field = lineEdit();
    state.editable = true;
    if (field->isReadOnly())
        state.readOnly = true;
    if (field->echoMode() != QLineEdit::Normal)
        state.passwordEdit = true;
    state.selectableText = true;
    return state;
}

void* LineEditAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return TextRunAccessible::interface_cast(t);
}

void LineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0)
        return;
    *startOffset = lineEdit()->selectionStart();
    *endOffset = *startOffset + static_cast<int>(lineEdit()->selectedText().size());
}

int LineEditAccessible::selectionCount() const
{
    return lineEdit()->hasSelectedText() ? 1 : 0;
}

void LineEditAccessible::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        lineEdit()->deselect();
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex == 0)
        lineEdit()->setSelection(startOffset, endOffset - startOffset);
}

int LineEditAccessible::cursorPosition() const
{
    return lineEdit()->cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position)
{
    lineEdit()->setCursorPosition(position);
}

QRect LineEditAccessible::characterRect(int offset) const
{
    const QString character = text(offset, offset + 1);
    if (character.isEmpty())
        return QRect();
    // The field tells which offset lies under a point, not where an offset lies: the left
    // edge of the character is the first point whose offset is past the one before it.
    QLineEdit* field = lineEdit();
    const int y = field->height() / 2;
    int low = 0;
    int high = field->width();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (field->cursorPositionAt(QPoint(middle, y)) < offset + 1)
            low = middle + 1;
        else
            high = middle;
    }
    const QFontMetrics metrics(field->font());
    const int width = metrics.horizontalAdvance(character);
    QRect rect(low - width / 2, (field->height() - metrics.height()) / 2, width, metrics.height());
    rect.moveTo(field->mapToGlobal(rect.topLeft()));
    return rect;
}

int LineEditAccessible::offsetAtPoint(const QPoint& point) const
{
    return lineEdit()->cursorPositionAt(lineEdit()->mapFromGlobal(point));
}

void LineEditAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    lineEdit()->setCursorPosition(endIndex);
    lineEdit()->setCursorPosition(startIndex);
}

void LineEditAccessible::deleteText(int startOffset, int endOffset)
{
    lineEdit()->setText(lineEdit()->text().remove(startOffset, endOffset - startOffset));
}

void LineEditAccessible::insertText(int offset, const QString& text)
{
    lineEdit()->setText(lineEdit()->text().insert(offset, text));
}

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    lineEdit()->setText(lineEdit()->text().replace(startOffset, endOffset - startOffset, text));
}

} // namespace velmora
