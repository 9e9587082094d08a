#include "framework/report/ReportRecord.h"

namespace qv {

namespace {

QVariant ValueOrNull(const TReportRecord &record, const QString &name)
{
    return record.fieldValue(name).value_or(QVariant());
}

}  // namespace

QString TReportRecord::text(const QString &name) const
{
    return ValueOrNull(*this, name).toString();
}

double TReportRecord::number(const QString &name) const
{
    return ValueOrNull(*this, name).toDouble();
}

int TReportRecord::integer(const QString &name) const
{
    return ValueOrNull(*this, name).toInt();
}

bool TReportRecord::boolean(const QString &name) const
{
    return ValueOrNull(*this, name).toBool();
}

}  // namespace qv
