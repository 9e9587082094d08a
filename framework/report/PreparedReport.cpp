#include "framework/report/PreparedReport.h"

#include "framework/report/ReportUnits.h"

namespace qv {

QSizeF TPreparedPage::sizeInUnits() const
{
    return QSizeF(MmToReportUnits(widthMm), MmToReportUnits(heightMm));
}

}  // namespace qv
