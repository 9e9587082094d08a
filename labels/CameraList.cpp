#include "labels/CameraList.h"

#include "framework/core/Translation.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>

#ifdef QV_HAVE_CAMERAS
#include <QCameraDevice>
#include <QMediaDevices>
#endif

namespace qv {

void FillCameraList(QComboBox &combo)
{
    combo.clear();
    QString why;
#ifdef QV_HAVE_CAMERAS
    for (const QCameraDevice &camera : QMediaDevices::videoInputs())
        combo.addItem(camera.description());
    if (combo.count() == 0)
        why = _("No camera was found.");
#else
    why = _("This program was built without camera support (Qt Multimedia).");
#endif
    combo.setToolTip(why);
    QLineEdit *edit = combo.lineEdit();
    if (!edit)
        return;
    edit->setPlaceholderText(why);
    // A combo box asks for the room of its items only: the reason shows whole in their place,
    // beside the two pixels a line edit keeps free on each side of its text.
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = true;
    const QSize text(int(std::ceil(QFontMetricsF(edit->font()).horizontalAdvance(why))) + 4,
                     edit->fontMetrics().height());
    combo.setMinimumWidth(std::max(
        combo.minimumWidth(),
        combo.style()->sizeFromContents(QStyle::CT_ComboBox, &option, text, &combo).width()));
}

}  // namespace qv
