#pragma once

class QComboBox;

namespace qv {

// The combo box's items := the names of the cameras the system offers. With none, or without
// camera support in this build, the list stays empty and the box says why; a name can still be
// typed.
void FillCameraList(QComboBox &combo);

}  // namespace qv
