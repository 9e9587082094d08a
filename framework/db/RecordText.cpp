#include "framework/db/RecordText.h"

#include "framework/core/NumberFormat.h"
#include "framework/db/DataSet.h"

#include <QStringList>

namespace qv {

namespace {

QString FieldText(const TField &field)
{
    if (field.isNull())
        return QString();
    switch (field.kind()) {
        case TFieldKind::Boolean:
            return field.asBoolean() ? QStringLiteral("True") : QStringLiteral("False");
        case TFieldKind::Byte:
        case TFieldKind::Int8:
        case TFieldKind::Int16:
        case TFieldKind::Int32:
        case TFieldKind::AutoInc:
            return QString::number(field.asInteger());
        case TFieldKind::Double:
            return FloatToStr(field.asFloat());
        case TFieldKind::Currency:
            return FormatFloat(QStringLiteral("0.00"), field.asCurrency().toDouble());
        case TFieldKind::DateTime:
            return FloatToStr(field.asDateTime());
        case TFieldKind::Char:
        case TFieldKind::ShortString:
            break;
    }
    return field.asString();
}

}  // namespace

QString RecordToText(const TDataSet &dataSet)
{
    QStringList texts;
    for (int i = 0; i < dataSet.fieldCount(); ++i) texts.append(FieldText(dataSet.field(i)));
    return texts.join(u'\t');
}

}  // namespace qv
