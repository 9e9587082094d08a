#include "labels/ItemScale.h"

#include "framework/core/Format.h"
#include "framework/core/NumberFormat.h"
#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"
#include "labels/ItemRules.h"
#include "labels/ProductSettings.h"

#include <utility>

namespace qv {

namespace {

ScaleSettings ProductScaleSettings()
{
    const TProductSettings &p = ProductSettings;
    ScaleSettings settings;
    settings.ComPort = p.ComPort;
    settings.PortName = p.PortName;
    settings.Line = {p.BaudRate, p.DataBits, p.StopBits, p.Parity};
    settings.DataStart = p.ScaleDataStart;
    settings.DataLength = p.ScaleDataLength;
    settings.Command = p.ScaleCommand;
    settings.Terminator1 = p.ScaleCommandTerminator1;
    settings.Terminator2 = p.ScaleCommandTerminator2;
    return settings;
}

bool Edited(const TDataSet &items)
{
    return items.state() == TDataSetState::Edit || items.state() == TDataSetState::Insert;
}

}  // namespace

ItemScale::ItemScale(TDataSet &items, ItemRules &rules) : m_items(items), m_rules(rules)
{
    QObject::connect(&m_port, &ScalePort::weightReceived, &m_port,
                     [this](double weight, bool asked) { weightReceived(weight, asked); });
    // Controls held off hear of a change as a reset.
    for (auto signal : {&TDataSet::stateChanged, &TDataSet::recordChanged, &TDataSet::dataReset})
        QObject::connect(&m_items, signal, &m_port, [this] { itemChanged(); });
}

void ItemScale::open()
{
    m_opened = ProductScaleSettings();
    m_port.open(m_opened);
}

void ItemScale::Weigh()
{
    if (ProductScaleSettings() != m_opened)
        open();
    m_asker.reset();
    if (m_items.active())
        m_asker = Asker{currentItemName(), currentNumber(), Edited(m_items)};
    m_port.weigh();
}

QVariant ItemScale::currentNumber() const
{
    return m_items.fieldByName(QStringLiteral("LabelNo")).value();
}

QString ItemScale::currentItemName() const
{
    const QString code = m_items.fieldByName(QStringLiteral("ItemCode")).asString();
    if (!code.isEmpty())
        return code;
    const QString number = currentNumber().toString();
    return number.isEmpty() ? _("(new item)") : number;
}

void ItemScale::itemChanged()
{
    if (!m_asker)
        return;
    // Saved, cancelled or left for another item.
    const bool edited = Edited(m_items);
    if ((m_asker->edited && !edited) || !m_items.active() || currentNumber() != m_asker->number)
        m_asker->left = true;
    m_asker->edited = edited;
}

void ItemScale::weightReceived(double weight, bool asked)
{
    if (!asked) {
        scaleReading(weight);
        return;
    }
    const std::optional<Asker> asker = std::exchange(m_asker, std::nullopt);
    if (!asker)
        return;
    if (!asker->left) {
        scaleReading(weight);
        return;
    }
    m_port.tell(_("The weight was not stored."),
                Format(_("The scale's weight %s came after item %s was saved or left, so it was "
                         "stored nowhere. Weigh that item again."),
                       {FloatToStr(weight), asker->name}));
}

void ItemScale::scaleReading(double weight)
{
    if (!m_items.active())
        return;
    m_items.edit();
    m_items.fieldByName(QStringLiteral("Weight")).setAsFloat(weight);
    m_rules.SetupFields(TFieldChange::ByScale);
}

}  // namespace qv
