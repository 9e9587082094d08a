#pragma once

#include "framework/devices/ScalePort.h"

namespace qv {

class ItemRules;
class TDataSet;

// The main window's scale: its port is opened with the [Scale] settings of "QV3.ini" and stays
// open for the life of the object, unless the settings have changed by the next weigh command,
// which then opens it with the new ones; the weigh command asks for a weight; each weight read
// becomes the current item's.
class ItemScale {
public:
    ItemScale(TDataSet &items, ItemRules &rules);
    ItemScale(const ItemScale &) = delete;
    ItemScale &operator=(const ItemScale &) = delete;

    void open();
    void Weigh();
    // The item goes into edit mode and takes the weight, then the rules run.
    void scaleReading(double weight);

private:
    TDataSet &m_items;
    ItemRules &m_rules;
    ScalePort m_port;
    // What the port was opened with.
    ScaleSettings m_opened;
};

}  // namespace qv
