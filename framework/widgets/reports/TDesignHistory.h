#pragma once

#include <QRectF>

#include <cstddef>
#include <optional>
#include <vector>

#include "framework/report/BarcodeType.h"
#include "framework/report/HAlign.h"
#include "framework/report/ReportFont.h"

namespace qv {

class TReportView;

// What the report designer can change on an object: its box, a memo's font and alignment, a
// barcode's type, text switch, rotation and zoom. Properties of other kinds of objects are kept
// at their defaults and not applied.
struct TDesignObjectState {
    QRectF rect;
    TReportFont font;
    THAlign hAlign = THAlign::Left;
    TBarcodeType barType = TBarcodeType::Code128C;
    bool showText = true;
    int rotation = 0;
    double zoom = 1;

    static TDesignObjectState capture(const TReportView &view);
    void applyTo(TReportView &view) const;

    bool operator==(const TDesignObjectState &other) const = default;
};

// Gives an object a new box. A barcode's zoom follows its length, so that its bars fill the box
// along the code; a barcode whose text its type cannot encode keeps its zoom.
void SetDesignRect(TReportView &view, const QRectF &rect);

// The designer's undo and redo: one step per completed change of one object.
class TDesignHistory {
public:
    // Records the change made to the object since it was in the state before; a change that
    // changed nothing is not a step. A new step drops the steps that were undone.
    void record(TReportView &object, const TDesignObjectState &before);

    bool canUndo() const { return m_position > 0; }
    bool canRedo() const { return m_position < m_steps.size(); }
    // Each returns the object it changed back or again, nullptr when there was no step.
    TReportView *undo();
    TReportView *redo();
    // Brings the objects back to the state last marked saved; when that state was dropped, to
    // the state before the first step.
    void revertToSaved();

    // Whether the objects differ from the state last marked saved (at first: the start).
    bool isModified() const { return !m_savedAt || *m_savedAt != m_position; }
    void markSaved() { m_savedAt = m_position; }

private:
    struct Step {
        TReportView *object;
        TDesignObjectState before;
        TDesignObjectState after;
    };

    std::vector<Step> m_steps;
    std::size_t m_position = 0;  // steps done
    // Unset once the saved state was among the dropped steps: no position matches it again.
    std::optional<std::size_t> m_savedAt = 0;
};

}  // namespace qv
