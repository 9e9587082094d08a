#pragma once

#include "framework/core/Currency.h"

namespace qv {

class ItemEditorHost;
class TDataSet;

// The price rule: multiplier × weight rounded to the nearest multiple of the rounding step,
// halves up (the integer part of product / step + 0.5, towards zero), less the amount taken off.
// Exact: no binary fractions are involved. A step of 0 leaves the product unrounded.
Currency RulePrice(Currency multiplier, Currency weight, Currency roundup, Currency remove);

// Why the item rules are asked to run.
enum class TFieldChange {
    // An item editor shows another value because the program put it there (another item).
    ByProgram,
    // The user changed an item editor's value since it took the focus.
    ByUser,
    // The scale delivered a weight.
    ByScale,
};

// The replace rules of the defaults record (QVDefaults), which copy the item code, the
// description, the formatted weight and the price into item fields and one item field into the
// barcode, and the defaults of a new item. Bound to the item dataset (QVLabels) for the life of
// the object: it is the dataset's new-record event.
class ItemRules {
public:
    ItemRules(TDataSet &items, const TDataSet &defaults, ItemEditorHost &host);
    ~ItemRules();
    ItemRules(const ItemRules &) = delete;
    ItemRules &operator=(const ItemRules &) = delete;

    // The item editors' value-changed handler, which the scale calls too. Only the user's changes
    // and scale readings run the rules, and only while the item is edited or inserted. The
    // editors have written their values into the item's fields before they call. The item stays
    // in edit mode; nothing is posted.
    void SetupFields(TFieldChange change);

    // The multiplier of the defaults record (to four decimals) and no weight; the item code editor
    // takes the focus.
    void tblItmNewRecord(TDataSet &items);

private:
    TDataSet &m_items;
    const TDataSet &m_defaults;
    ItemEditorHost &m_host;
};

}  // namespace qv
