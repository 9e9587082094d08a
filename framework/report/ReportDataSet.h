#pragma once

#include <QString>

#include "framework/report/ReportRecord.h"

namespace qv {

// The rows a data band prints; as a record it is the current row. The name is the one report
// objects refer to it by.
class TReportDataSet : public TReportRecord {
public:
    explicit TReportDataSet(const QString &userName) : m_userName(userName) {}

    const QString &userName() const { return m_userName; }

    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;

private:
    QString m_userName;
};

}  // namespace qv
