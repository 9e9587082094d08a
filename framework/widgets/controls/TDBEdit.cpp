#include "framework/widgets/controls/TDBEdit.h"

#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/NumberFormat.h"
#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"
#include "framework/db/DatabaseError.h"
#include "framework/db/Field.h"
#include "framework/db/FieldConversion.h"

#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <algorithm>

namespace qv {

namespace {

// A line edit's own limit.
constexpr int UnlimitedLength = 32767;

}  // namespace

TDBEdit::TDBEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] {
        m_edited = true;
        startEdit();
    });
}

bool TDBEdit::startEdit()
{
    if (!field() || m_dataSet->state() != TDataSetState::Browse)
        return true;
    // Going into edit mode shows the field again, so the typed text is kept across it.
    const QString typed = text();
    const int cursor = cursorPosition();
    // In an empty table the edit starts a new record, and the dataset asks its editors for their
    // text first: this editor's text belongs to the new record, not to one posted before it.
    const QScopedValueRollback starting(m_committing, true);
    try {
        m_dataSet->edit();
    } catch (const EDatabaseError &error) {
        ShowErrorBox(error.message(), QString(), true);
        showField();
        return false;
    }
    if (text() != typed) {
        setText(typed);
        setCursorPosition(cursor);
    }
    return true;
}

void TDBEdit::setDataSource(TDataSet *dataSet)
{
    if (m_dataSet)
        disconnect(m_dataSet, nullptr, this, nullptr);
    m_dataSet = dataSet;
    if (dataSet) {
        connect(dataSet, &TDataSet::updateRecord, this, &TDBEdit::handOverTyping);
        // Moves and posts take the user's text first, so a change of the record's values keeps
        // the text being typed; a cancel or new records drop it.
        connect(dataSet, &TDataSet::recordChanged, this, [this] { refresh(true); });
        connect(dataSet, &TDataSet::stateChanged, this,
                [this] { refresh(m_dataSet->state() != TDataSetState::Browse); });
        connect(dataSet, &TDataSet::dataReset, this, [this] { refresh(false); });
    }
    showField();
}

void TDBEdit::setDataField(const QString &fieldName)
{
    m_dataField = fieldName;
    showField();
}

void TDBEdit::setDisplayFormat(const QString &mask)
{
    m_displayFormat = mask;
    showField();
}

void TDBEdit::setLimitedToFieldLength(bool limited)
{
    m_limitedToFieldLength = limited;
    applyLengthLimit(text().size());
}

void TDBEdit::applyLengthLimit(int heldWhole)
{
    const TField *shown = m_limitedToFieldLength ? field() : nullptr;
    const int length = shown ? TextFieldLength(shown->definition()) : 0;
    // The limit stops typing and pasting only: a text already held (a stored value longer than
    // the column, a refused scan kept for correction) is never cut by it.
    const int limit = length > 0 ? std::max(length, heldWhole) : UnlimitedLength;
    if (maxLength() != limit)
        setMaxLength(limit);
}

TField *TDBEdit::field() const
{
    if (!m_dataSet || !m_dataSet->active() || m_dataField.isEmpty())
        return nullptr;
    return m_dataSet->findField(m_dataField);
}

QString TDBEdit::fieldText(bool forEditing) const
{
    const TField *shown = field();
    if (!shown || (m_dataSet->isEmpty() && m_dataSet->state() == TDataSetState::Browse))
        return QString();
    if (forEditing || m_displayFormat.isEmpty() || shown->value().isNull())
        return shown->asString();
    return FormatFloat(m_displayFormat, shown->asFloat());
}

void TDBEdit::showField()
{
    m_edited = false;
    const QString shown = fieldText(hasFocus());
    // The field is known once the dataset is open, and may be another after it opened again.
    applyLengthLimit(shown.size());
    // Moving from record to record leaves many fields as they were: the same text set again
    // would be laid out again and change nothing else, as long as the editor holds no trace of
    // typing (undo, a selection, the cursor moved) that setting it clears.
    if (shown == text() && !isModified() && !isUndoAvailable() && !isRedoAvailable() &&
        !hasSelectedText() && cursorPosition() == shown.size())
        return;
    setText(shown);
}

void TDBEdit::refresh(bool keepTyping)
{
    if (!(keepTyping && m_edited))
        showField();
}

bool TDBEdit::commitText()
{
    std::optional<TRefusal> refusal;
    if (writeTyping(refusal))
        return true;
    if (refusal) {
        ShowErrorBox(refusal->heading, refusal->detail, true);
        showField();
    }
    return false;
}

void TDBEdit::handOverTyping()
{
    // The record's own checks name the field as this editor shows it, typed into or not.
    if (TField *shown = field())
        shown->setDisplayLabel(caption());
    std::optional<TRefusal> refusal;
    if (writeTyping(refusal) || !refusal || m_dataSet->updateRefused())
        return;
    ShowErrorBox(refusal->heading, refusal->detail, true);
    m_dataSet->refuseUpdate(refusal->heading);
}

bool TDBEdit::writeTyping(std::optional<TRefusal> &refusal)
{
    if (!m_edited)
        return true;
    TField *target = field();
    if (!target || m_committing)
        return false;
    const QScopedValueRollback committing(m_committing, true);
    const QString typed = text();
    refusal = numberRefusal(typed);
    if (refusal)
        return false;
    m_edited = false;
    if (!startEdit())
        return false;
    target->setDisplayLabel(caption());
    try {
        target->setAsString(typed);
    } catch (const EDatabaseError &error) {
        refusal = TRefusal{error.message(), QString()};
        m_edited = true;
        return false;
    }
    emit userChanged();
    return true;
}

void TDBEdit::setNumberRange(double minimum, double maximum)
{
    m_numberRange = std::pair(minimum, maximum);
}

std::optional<TDBEdit::TRefusal> TDBEdit::numberRefusal(const QString &typed) const
{
    double number = 0;
    if (!m_numberRange || !TryStrToFloat(typed.trimmed(), number))
        return std::nullopt;
    const auto [minimum, maximum] = *m_numberRange;
    if (number >= minimum && number <= maximum)
        return std::nullopt;
    const QString whole = QStringLiteral("#,##0");
    return TRefusal{Format(_("\"%s\" takes numbers from %s to %s."),
                           {caption(), FormatFloat(whole, minimum), FormatFloat(whole, maximum)}),
                    Format(_("%s is outside that range."), {typed.trimmed()})};
}

QString TDBEdit::caption() const
{
    for (const QLabel *label : window()->findChildren<QLabel *>()) {
        // Without its accelerator's mark and the colon that leads to the editor.
        if (label->buddy() == this)
            return QString(label->text())
                .remove(QRegularExpression(QStringLiteral("&(?!&)")))
                .remove(QRegularExpression(QStringLiteral("[\\s\\x{a0}]*:\\s*$")));
    }
    return QString();
}

void TDBEdit::typeText(const QString &text)
{
    // A scanned code or a chosen file name is taken whole or refused, never cut to the column.
    setMaxLength(UnlimitedLength);
    insert(text);
    m_edited = true;
    commitText();
    applyLengthLimit(this->text().size());
}

void TDBEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    if (m_edited)
        return;
    // Entered with Tab the whole text is selected, so that what is typed replaces it; the text
    // for editing takes the place of the one shown and must stay selected as well.
    const bool wholeTextSelected = hasSelectedText() && selectedText() == text();
    setText(fieldText(true));
    if (wholeTextSelected)
        selectAll();
}

void TDBEdit::focusOutEvent(QFocusEvent *event)
{
    commitText();
    QLineEdit::focusOutEvent(event);
    setText(fieldText(false));
}

bool TDBEdit::holdsDecimals() const
{
    const TField *shown = field();
    return shown && (shown->kind() == TFieldKind::Double || shown->kind() == TFieldKind::Currency);
}

void TDBEdit::keyPressEvent(QKeyEvent *event)
{
    // The keypad's decimal key gives the point or the comma of the keyboard's layout; a number
    // takes the system's separator, as the main keyboard's key gives it.
    const QString separator(CurrentFormat().DecimalSeparator);
    if (event->modifiers().testFlag(Qt::KeypadModifier) &&
        (event->text() == u'.' || event->text() == u',') && event->text() != separator &&
        holdsDecimals()) {
        QKeyEvent typed(event->type(), event->key(), event->modifiers(), separator);
        QLineEdit::keyPressEvent(&typed);
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commitText();
    else if (event->key() == Qt::Key_Escape && m_edited) {
        m_edited = false;
        setText(fieldText(true));
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace qv
