// Record editing checks and editor validation of the base window.

#include "framework/widgets/windows/TsBaseForm.h"

#include "framework/core/MessageBoxes.h"
#include "framework/core/NumberFormat.h"
#include "framework/core/NumberRoutines.h"
#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"
#include "framework/db/MessageRelay.h"
#include "framework/db/RecordLocks.h"
#include "framework/db/RecordText.h"
#include "framework/db/Table.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/controls/TsCurrencyEdit.h"
#include "framework/widgets/controls/TsDateEdit.h"
#include "framework/widgets/grid/TGridView.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLineEdit>
#include <QScopeGuard>

namespace qv {

namespace {

bool IsEditing(const TDataSet &dataSet)
{
    return dataSet.state() == TDataSetState::Edit || dataSet.state() == TDataSetState::Insert;
}

// The grid whose cell editor the widget is, if it is one.
QAbstractItemView *GridOfEditor(QWidget *widget)
{
    // Walks up the parents only as far as the widget's own window, so the first item view found is
    // the grid whose cell editor holds the focus; a widget outside any grid gives nullptr.
    for (QWidget *parent = widget->parentWidget(); parent && !parent->isWindow();
         parent = parent->parentWidget()) {
        if (auto *view = qobject_cast<QAbstractItemView *>(parent))
            return view;
    }
    return nullptr;
}

// The value an amount out of the editor's bounds is set to: the maximum above it, else 0 when the
// bounds allow it, else the minimum.
double BoundedAmount(const TsCurrencyEdit &editor, double entered)
{
    // For example, with max 100 an entry of 150 gives 100; with min 10 and no max, 5 gives 10
    // because zero is below the bounds; with min -5 and max 50, -10 gives 0.
    if (editor.hasMaxValue() && entered > editor.maxValue())
        return editor.maxValue();
    const bool zeroAllowed = (!editor.hasMinValue() || editor.minValue() <= 0) &&
                             (!editor.hasMaxValue() || editor.maxValue() >= 0);
    return zeroAllowed ? 0 : editor.minValue();
}

}  // namespace

bool TsBaseForm::checkBeforePost(const QString &heading, const QString &originalRecord)
{
    // Clears m_postClicked on every return, so a set flag answers a single check only.
    const auto clearPostClicked = qScopeGuard([this] { m_postClicked = false; });
    TDataSet *table = mainTable();
    if (!table)
        return true;
    // Compared before the edit state, so an unchanged record is cancelled and refused even when
    // the table is not editing.
    if (RecordToText(*table) == originalRecord) {
        table->cancel();
        return false;
    }
    if (!IsEditing(*table))
        return false;
    // With m_postClicked set the record is saved without asking.
    if (m_postClicked)
        return true;
    const QString question = _("Do you wish to save?");
    // Without a heading, "Record is not saved." becomes the box's heading and the question its
    // text.
    const int answer =
        heading.isEmpty()
            ? ShowConfirmBox(_("Record is not saved."), question, false)
            : ShowConfirmBox(heading, _("Record is not saved.") + u'\n' + question, false);
    // Any answer other than mrYes cancels the edit.
    if (answer == mrYes)
        return true;
    table->cancel();
    return false;
}

void TsBaseForm::verifyRecodLock(TTable &table)
{
    // An inactive or empty table shows nothing and leaves the read-only state as it was.
    if (!table.active() || table.isEmpty())
        return;
    const QString heading = _("You may only view this record.");
    TRecordLockOwner owner;
    switch (RecordLockState(table, &owner)) {
        case TRecordLockState::LockedBySession:
            ShowInfoBox(heading, _("Record is locked by you."), false);
            setRecordReadOnly(true);
            return;
        case TRecordLockState::LockedByOther: {
            // The owner may let go in the meantime: then the trial edit gets through, and it must
            // not be left open.
            QString ownerText;
            if (LockRecord(table, 200, &owner)) {
                table.edit();
                table.cancel();
                UnlockRecord(table);
            } else {
                // Only when the lock attempt fails is the owner named; after a successful attempt
                // ownerText stays empty, yet the record is still reported locked and made
                // read-only.
                ownerText = WhoIsConnected(owner.address);
            }
            ShowInfoBox(heading, _("Record is locked by another user.") + u'\n' + ownerText, false);
            setRecordReadOnly(true);
            return;
        }
        case TRecordLockState::Unlocked:
            setRecordReadOnly(false);
            return;
    }
}

void TsBaseForm::updateGridData(TDataSet *table, const QString &field1, const QString &field2)
{
    resetActiveControl();
    TDataSet *main = mainTable();
    if (!main)
        return;
    bool kept = true;
    if (IsEditing(*main)) {
        // For example, field1 "Name" with field2 empty keeps the edit only when Name has text;
        // with both names empty the edit is always kept.
        kept = (field1.isEmpty() && field2.isEmpty()) ||
               (!field1.isEmpty() && !main->fieldByName(field1).asString().isEmpty()) ||
               (!field2.isEmpty() && !main->fieldByName(field2).asString().isEmpty());
        if (kept) {
            main->post();
            if (m_mainView)
                m_mainView->viewport()->update();
        } else {
            main->cancel();
        }
    }
    // kept stays true when the main table was not editing, so `table` is then posted on its own.
    if (kept && table && IsEditing(*table))
        table->post();
}

void TsBaseForm::resetActiveControl()
{
    QWidget *focus = QApplication::focusWidget();
    if (focus) {
        // In a grid cell editor only the main view commits the editor's data; another grid gets
        // nothing, and m_activeControl is left unchanged.
        if (QAbstractItemView *grid = GridOfEditor(focus)) {
            if (grid == m_mainView)
                QMetaObject::invokeMethod(grid, "commitData", Q_ARG(QWidget *, focus));
            return;
        }
    }
    // Moving the focus to the hidden edit and back makes the focused editor lose focus and finish
    // its edit.
    m_activeControl = focus;
    SafeFocus(m_hiddenEdit);
    SafeFocus(m_activeControl);
}

void TsBaseForm::setActiveControl()
{
    SafeFocus(m_activeControl);
}

void TsBaseForm::removeActiveControl()
{
    // Remembered so that setActiveControl can give the focus back.
    m_activeControl = QApplication::focusWidget();
    SafeFocus(m_hiddenEdit);
}

void TsBaseForm::currValidate(TsCurrencyEdit &editor, TEditValidation &validation)
{
    // The error box below takes the focus away from the editor, which checks it again: that
    // second check is no error of its own.
    if (!m_currErrorText.isEmpty()) {
        validation.errorText.clear();
        validation.error = false;
        return;
    }
    // Only out-of-bounds errors are handled here; any other error is left to the editor.
    if (!validation.error || validation.kind != TEditError::OutOfBounds)
        return;
    m_currErrorText = RangeErrorText(_("Value"), editor.hasMinValue(), editor.hasMaxValue(),
                                     editor.minValue(), editor.maxValue(), editor.displayFormat());
    const double amount = BoundedAmount(editor, StrToFloat(validation.displayValue));
    editor.setValue(amount);
    ShowErrorBox(validation.errorText, m_currErrorText, false);
    // The display value becomes the bounded amount, and the error is cleared below so the editor
    // accepts it.
    validation.displayValue = FloatToStr(amount);
    // Cleared once the error box returns, so only the re-check made while the box is open is let
    // through.
    m_currErrorText.clear();
    SafeFocus(&editor);
    validation.error = false;
}

void TsBaseForm::dateValidate(TsDateEdit &editor, TEditValidation &validation)
{
    if (!validation.error)
        return;
    if (validation.kind == TEditError::OutOfBounds) {
        // An out-of-bounds date keeps validation.error set and puts its range text in MessageText;
        // an invalid date replaces the error text, and other kinds are left untouched.
        MessageText =
            RangeErrorText(QStringLiteral("Date"), editor.hasMinDate(), editor.hasMaxDate(),
                           editor.minValue(), editor.maxValue(), QString());
        editor.undoEdit();
    } else if (validation.kind == TEditError::InvalidValue) {
        editor.undoEdit();
        validation.errorText = _("Invalid Date");
    }
}

}  // namespace qv
