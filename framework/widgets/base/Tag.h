#pragma once

class QObject;

namespace qv {

// The integer "Tag" that windows, controls and actions carry (a dynamic property, so window
// definitions can set it). 0 when it was never set.
int TagOf(const QObject *object);
void SetTag(QObject *object, int tag);

// The Tag of a label that keeps its own text colour when its window is recoloured.
constexpr int OwnColourLabelTag = -1;

}  // namespace qv
