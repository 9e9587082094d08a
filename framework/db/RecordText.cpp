#include "framework/db/RecordText.h"

#include "framework/core/FormatSettings.h"
#include "framework/core/NumberFormat.h"
#include "framework/core/TokenRoutines.h"
#include "framework/db/DataSet.h"
#include "framework/db/RecordCopy.h"

#include <QStringList>

namespace qv {

namespace {

constexpr QChar Separator = u'\t';

// A TAB would end the field early and line breaks would end the line.
QString EscapeText(QString text)
{
    return text.replace(u'\n', QChar(1)).replace(u'\r', QChar(2)).replace(u'\t', QChar(3));
}

QString UnescapeText(QString text)
{
    return text.replace(QChar(1), u'\n').replace(QChar(2), u'\r').replace(QChar(3), u'\t');
}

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
            return QString::number(field.value().toLongLong());
        case TFieldKind::Double:
            return FloatToStr(field.asFloat(), EnglishFormatSettings);
        case TFieldKind::Currency:
            return FormatFloat(QStringLiteral("0.00"), field.asCurrency().toDouble(),
                               EnglishFormatSettings);
        case TFieldKind::DateTime:
            return FloatToStr(field.asDateTime(), EnglishFormatSettings);
        case TFieldKind::Char:
        case TFieldKind::ShortString:
            break;
    }
    return EscapeText(field.asString());
}

double EnglishFloat(const QString &token)
{
    double value = 0;
    return TryStrToFloat(token, value, EnglishFormatSettings) ? value : 0;
}

void SetFieldText(TField &field, const QString &token)
{
    switch (field.kind()) {
        case TFieldKind::Boolean:
            field.setAsBoolean(token == QStringLiteral("True"));
            return;
        case TFieldKind::Byte:
        case TFieldKind::Int8:
        case TFieldKind::Int16:
        case TFieldKind::Int32:
            field.setValue(token.toLongLong());
            return;
        case TFieldKind::AutoInc:
            // The database numbers the record; the number copied from another would clash.
            return;
        case TFieldKind::Double:
        case TFieldKind::Currency:
            field.setAsFloat(EnglishFloat(token));
            return;
        case TFieldKind::DateTime:
            SetDateFieldValue(field, EnglishFloat(token));
            return;
        case TFieldKind::Char:
        case TFieldKind::ShortString:
            break;
    }
    field.setAsString(UnescapeText(token));
}

}  // namespace

QString RecordToText(const TDataSet &dataSet)
{
    QStringList texts;
    for (int i = 0; i < dataSet.fieldCount(); ++i) texts.append(FieldText(dataSet.field(i)));
    return texts.join(Separator);
}

void TextToRecord(TDataSet &dataSet, QString text)
{
    dataSet.edit();
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        SetFieldText(dataSet.field(i), ExtractToken(text, Separator));
}

}  // namespace qv
