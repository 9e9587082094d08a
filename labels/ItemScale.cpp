#include "labels/ItemScale.h"

#include "framework/db/DataSet.h"
#include "labels/ItemRules.h"
#include "labels/ProductSettings.h"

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

}  // namespace

ItemScale::ItemScale(TDataSet &items, ItemRules &rules) : m_items(items), m_rules(rules)
{
    QObject::connect(&m_port, &ScalePort::weightReceived, &m_port,
                     [this](double weight) { scaleReading(weight); });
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
    m_port.weigh();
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
