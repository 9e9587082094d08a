#include "labels/CameraList.h"

#include "framework/core/Translation.h"

#include <QComboBox>
#include <QLineEdit>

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
    if (QLineEdit *edit = combo.lineEdit())
        edit->setPlaceholderText(why);
}

}  // namespace qv
