#pragma once

#include "framework/devices/ScalePort.h"

#include <QVariant>

#include <optional>

namespace qv {

class ItemRules;
class TDataSet;

// The main window's scale: its port is opened with the [Scale] settings of "QV3.ini" and stays
// open for the life of the object, unless the settings have changed by the next weigh command,
// which then opens it with the new ones. The weigh command asks for the current item's weight;
// the reply is that item's and goes nowhere else: once the user has left the item, or saved or
// cancelled its edit, the user is told that the weight was not stored. A weight the scale sends
// by itself becomes the current item's.
class ItemScale {
public:
    ItemScale(TDataSet &items, ItemRules &rules);
    ItemScale(const ItemScale &) = delete;
    ItemScale &operator=(const ItemScale &) = delete;

    void open();
    void Weigh();
    // What the window shows while a weight is awaited.
    const ScalePort &port() const { return m_port; }
    // The item goes into edit mode and takes the weight, then the rules run.
    void scaleReading(double weight);

private:
    void weightReceived(double weight, bool asked);
    void itemChanged();
    QVariant currentNumber() const;
    QString currentItemName() const;

    TDataSet &m_items;
    ItemRules &m_rules;
    ScalePort m_port;
    // What the port was opened with.
    ScaleSettings m_opened;
    // The item whose weigh command awaits its reply: its name for the user, its number, whether
    // it is edited, and whether the user has left it since.
    struct Asker {
        QString name;
        QVariant number;
        bool edited = false;
        bool left = false;
    };
    std::optional<Asker> m_asker;
};

}  // namespace qv
