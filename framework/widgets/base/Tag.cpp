/*
 * Keeps the Tag as a dynamic property named "Tag"; a null object, or one never tagged, reads as 0.
 */
#include "framework/widgets/base/Tag.h"

#include <QObject>
#include <QVariant>

namespace qv {

namespace {

const char *const TagProperty = "Tag";

}  // namespace

int TagOf(const QObject *object)
{
    return object ? object->property(TagProperty).toInt() : 0;
}

void SetTag(QObject *object, int tag)
{
    object->setProperty(TagProperty, tag);
}

}  // namespace qv
