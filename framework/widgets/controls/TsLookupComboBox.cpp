/*
 * Emits listOpening before the popup shows, so its handlers refill the list first.
 */
#include "framework/widgets/controls/TsLookupComboBox.h"

namespace qv {

void TsLookupComboBox::showPopup()
{
    emit listOpening();
    QComboBox::showPopup();
}

}  // namespace qv
