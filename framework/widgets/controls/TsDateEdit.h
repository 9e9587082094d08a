#pragma once

#include "framework/core/DateTime.h"
#include "framework/widgets/controls/TsValidatedEdit.h"

#include <QDate>
#include <QVariant>

namespace qv {

// An editor for a date typed in the short date format. Its bounds are optional: a bound counts
// once it has been set. An empty text is no date.
class TsDateEdit : public TsValidatedEdit {
    Q_OBJECT
    Q_PROPERTY(QDate minDate READ minDate WRITE setMinDate)
    Q_PROPERTY(QDate maxDate READ maxDate WRITE setMaxDate)
public:
    explicit TsDateEdit(QWidget *parent = nullptr);

    // Null, or the date as a TDateTime.
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);

    bool hasMinDate() const { return m_hasMin; }
    TDateTime minValue() const { return m_min; }
    QDate minDate() const;
    void setMinDate(const QDate &date);
    bool hasMaxDate() const { return m_hasMax; }
    TDateTime maxValue() const { return m_max; }
    QDate maxDate() const;
    void setMaxDate(const QDate &date);

protected:
    TEditValidation check(const QString &text) const override;
    void commit(const QString &text) override;
    QString editText() const override;

private:
    QVariant m_value;
    bool m_hasMin = false;
    bool m_hasMax = false;
    TDateTime m_min = 0;
    TDateTime m_max = 0;
};

}  // namespace qv
