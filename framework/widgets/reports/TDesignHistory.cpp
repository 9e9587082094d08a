/*
 * Captures and restores the designable properties of report views, and keeps a linear undo list of
 * them. A caller captures a view's state before an edit and passes it to record afterwards; record
 * captures the state after and stores both with the view pointer. undo and redo apply one of the
 * two states and move the position. The saved marker is a position in that list, cleared when the
 * steps beyond it are cut off. Box changes go through SetDesignRect so that a barcode's zoom
 * follows its new length.
 */
#include "framework/widgets/reports/TDesignHistory.h"

#include "framework/report/BarcodeView.h"
#include "framework/report/MemoView.h"

namespace qv {

namespace {

// Modules of the barcode's own text, 0 when its type cannot encode it.
double CodeLength(const TBarcodeView &barcode)
{
    // Dividing the drawn length by the zoom gives the length at zoom 1; for example, 300 wide at
    // zoom 1.5 gives 200.
    const QRectF bounds = barcode.realBounds();
    const double length = barcode.standsVertical() ? bounds.height() : bounds.width();
    return barcode.zoom() > 0 ? length / barcode.zoom() : 0;
}

void SetRect(TReportView &view, const QRectF &rect)
{
    view.setLeft(rect.left());
    view.setTop(rect.top());
    view.setWidth(rect.width());
    view.setHeight(rect.height());
}

}  // namespace

TDesignObjectState TDesignObjectState::capture(const TReportView &view)
{
    TDesignObjectState state;
    state.rect = view.rect();
    if (const auto *memo = dynamic_cast<const TMemoView *>(&view)) {
        state.font = memo->font();
        state.hAlign = memo->hAlign();
    } else if (const auto *barcode = dynamic_cast<const TBarcodeView *>(&view)) {
        state.barType = barcode->barType();
        state.showText = barcode->showText();
        state.rotation = barcode->rotation();
        state.zoom = barcode->zoom();
    }
    return state;
}

void TDesignObjectState::applyTo(TReportView &view) const
{
    if (auto *memo = dynamic_cast<TMemoView *>(&view)) {
        memo->font() = font;
        memo->setHAlign(hAlign);
    } else if (auto *barcode = dynamic_cast<TBarcodeView *>(&view)) {
        barcode->setBarType(barType);
        barcode->setShowText(showText);
        barcode->setRotation(rotation);
        barcode->setZoom(zoom);
    }
    // Last, since a barcode's zoom sets its length.
    SetRect(view, rect);
}

void SetDesignRect(TReportView &view, const QRectF &rect)
{
    SetRect(view, rect);
    auto *barcode = dynamic_cast<TBarcodeView *>(&view);
    if (!barcode)
        return;
    const double codeLength = CodeLength(*barcode);
    const double length = barcode->standsVertical() ? rect.height() : rect.width();
    // With that 200, a new width of 400 sets zoom 2. A code length or box length of zero leaves
    // the zoom as it was.
    if (codeLength > 0 && length > 0)
        barcode->setZoom(length / codeLength);
}

void TDesignHistory::record(TReportView &object, const TDesignObjectState &before)
{
    const TDesignObjectState after = TDesignObjectState::capture(object);
    if (after == before)
        return;
    // A saved position beyond the current one lies in the steps about to be cut. For example, with
    // five steps undone back to 3 and saved at 4, that state can no longer be reached.
    if (m_savedAt && *m_savedAt > m_position)
        m_savedAt.reset();
    m_steps.resize(m_position);
    m_steps.push_back({&object, before, after});
    ++m_position;
}

TReportView *TDesignHistory::undo()
{
    if (!canUndo())
        return nullptr;
    // The position is lowered before indexing, so it names the step just undone; redo indexes
    // first and then raises it.
    const Step &step = m_steps[--m_position];
    step.before.applyTo(*step.object);
    return step.object;
}

TReportView *TDesignHistory::redo()
{
    if (!canRedo())
        return nullptr;
    const Step &step = m_steps[m_position++];
    step.after.applyTo(*step.object);
    return step.object;
}

void TDesignHistory::revertToSaved()
{
    // When the saved state was dropped, the value 0 undoes every step.
    const std::size_t saved = m_savedAt.value_or(0);
    while (m_position > saved) undo();
    while (m_position < saved) redo();
}

}  // namespace qv
