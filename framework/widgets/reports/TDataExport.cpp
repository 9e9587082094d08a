/*
 * Holds the export module's single instance pointer and keeps the mail folders handed over until
 * the module is destroyed.
 */
#include "framework/widgets/reports/TDataExport.h"

#include <QTemporaryDir>

namespace qv {

TDataExport *DataExport = nullptr;

TDataExport::TDataExport(QObject *parent) : QObject(parent) {}

TDataExport::~TDataExport() = default;

void TDataExport::keepUntilExit(std::unique_ptr<QTemporaryDir> mailFolder)
{
    m_mailFolders.push_back(std::move(mailFolder));
}

}  // namespace qv
