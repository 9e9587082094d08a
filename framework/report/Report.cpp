#include "framework/report/Report.h"

namespace qv {

void TReport::clear()
{
    m_pages.clear();
    m_dataSets.clear();
    m_printOptions = TPrintOptions();
    m_previewOptions = TPreviewOptions();
    m_reportOptions = TReportOptions();
    m_nameCounters.clear();
}

TReportPage &TReport::addPage()
{
    m_pages.push_back(std::make_unique<TReportPage>(*this));
    return *m_pages.back();
}

TReportDataSet &TReport::addDataSet(std::unique_ptr<TReportDataSet> dataSet)
{
    m_dataSets.push_back(std::move(dataSet));
    return *m_dataSets.back();
}

QString TReport::uniqueName(const QString &prefix)
{
    return prefix + QString::number(++m_nameCounters[prefix]);
}

}  // namespace qv
