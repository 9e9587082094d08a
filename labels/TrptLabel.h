#pragma once

#include "framework/widgets/windows/TsBaseChildForm.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace Ui {
class TrptLabel;
}

namespace qv {

// The "Report Limits" dialog of the list reports: a sort order and a range of numbers. View and
// Print close it with their own modal results; Cancel, Esc and the close box with none of them.
class TrptLabel : public TsBaseChildForm {
    Q_OBJECT
public:
    static constexpr int ViewResult = 98;
    static constexpr int PrintResult = 99;
    static constexpr int CancelResult = 2;

    explicit TrptLabel(QWidget *owner = nullptr);
    ~TrptLabel() override;

    // Replaces the sort choices and selects the first.
    void setSortOrders(const QStringList &names);
    void setLimitsCaption(const QString &caption);

    // -1 when there is no choice.
    int sortIndex() const;
    QString startText() const;
    QString endText() const;

    // The range as the report prints it, set when the rows are opened.
    const QString &reportLimits() const { return m_reportLimits; }
    void setReportLimits(const QString &text) { m_reportLimits = text; }

private:
    std::unique_ptr<Ui::TrptLabel> m_ui;
    QString m_reportLimits;
};

}  // namespace qv
