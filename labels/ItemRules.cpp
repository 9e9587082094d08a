#include "labels/ItemRules.h"

#include "framework/core/NumberFormat.h"
#include "framework/db/DataSet.h"
#include "labels/ItemEditorHost.h"

#include <limits>
#include <stdexcept>

namespace qv {

namespace {

// A product of two amounts needs twice the bits of one.
__extension__ typedef __int128 Wide;

bool NamesItemField(int number)
{
    return number >= 1 && number <= 15;
}

QString ItemFieldName(int number)
{
    return QStringLiteral("Field%1").arg(number);
}

// The item editors for weight and multiplier are currency editors.
Currency EditorAmount(const TField &field)
{
    return Currency::fromDouble(field.asFloat());
}

}  // namespace

Currency RulePrice(Currency multiplier, Currency weight, Currency roundup, Currency remove)
{
    if (roundup == Currency())
        return multiplier * weight - remove;
    // product / step + 1/2 as one fraction over ten-thousandths squared; C++ division drops the
    // fraction towards zero, as the rule does.
    const Wide step = Wide(roundup.raw()) * Currency::Scale;
    const Wide steps = (2 * Wide(multiplier.raw()) * weight.raw() + step) / (2 * step);
    if (steps > std::numeric_limits<int64_t>::max() || steps < std::numeric_limits<int64_t>::min())
        throw std::overflow_error("Currency overflow");
    return roundup * static_cast<int64_t>(steps) - remove;
}

ItemRules::ItemRules(TDataSet &items, const TDataSet &defaults, ItemEditorHost &host)
    : m_items(items), m_defaults(defaults), m_host(host)
{
    m_items.OnNewRecord = [this](TDataSet &dataSet) { tblItmNewRecord(dataSet); };
}

ItemRules::~ItemRules()
{
    m_items.OnNewRecord = nullptr;
}

void ItemRules::SetupFields(TFieldChange change)
{
    if (change == TFieldChange::ByProgram || !m_items.active() ||
        m_items.state() == TDataSetState::Browse)
        return;
    auto defaults = [this](const char *name) -> const TField & {
        return m_defaults.fieldByName(QLatin1String(name));
    };
    auto item = [this](const QString &name) -> TField & { return m_items.fieldByName(name); };
    auto replace = [&](const char *rule, const QString &text) {
        const int field = defaults(rule).asInteger();
        if (NamesItemField(field))
            item(ItemFieldName(field)).setAsString(text);
    };

    replace("ReplaceField1", item(QStringLiteral("ItemCode")).asString());
    replace("ReplaceField2", item(QStringLiteral("Description")).asString());
    if (defaults("UseWeight").asBoolean()) {
        const Currency weight = EditorAmount(item(QStringLiteral("Weight")));
        replace("ReplaceField3",
                FormatFloat(defaults("ReplaceMask1").asString(), weight.toDouble()));
        if (NamesItemField(defaults("ReplaceField4").asInteger())) {
            const Currency price = RulePrice(EditorAmount(item(QStringLiteral("Multiplier"))),
                                             weight, defaults("PriceRoundup").asCurrency(),
                                             defaults("PriceRemove").asCurrency());
            replace("ReplaceField4",
                    FormatFloat(defaults("ReplaceMask2").asString(), price.toDouble()));
        }
    }
    const int barcodeSource = defaults("ReplaceField5").asInteger();
    if (NamesItemField(barcodeSource))
        item(QStringLiteral("Barcode")).setAsString(item(ItemFieldName(barcodeSource)).asString());
}

void ItemRules::tblItmNewRecord(TDataSet &items)
{
    const double multiplier = m_defaults.fieldByName(QStringLiteral("DefMultiplier")).asFloat();
    items.fieldByName(QStringLiteral("Multiplier"))
        .setAsFloat(Currency::fromDouble(multiplier).toDouble());
    items.fieldByName(QStringLiteral("Weight")).setAsFloat(0);
    m_host.focusItemCode();
}

}  // namespace qv
