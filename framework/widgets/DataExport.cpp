#include "framework/widgets/DataExport.h"

#include "framework/report/ReportExportFilters.h"

#include <QTemporaryDir>

namespace qv {

TDataExport *DataExport = nullptr;

TDataExport::TDataExport(QObject *parent) : QObject(parent)
{
}

TDataExport::~TDataExport() = default;

const std::vector<TReportExportFilter> &TDataExport::filters() const
{
    return ReportExportFilters();
}

void TDataExport::keepUntilExit(std::unique_ptr<QTemporaryDir> mailFolder)
{
    m_mailFolders.push_back(std::move(mailFolder));
}

}  // namespace qv
