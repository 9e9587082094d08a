#pragma once

#include "framework/widgets/controls/TsValidatedEdit.h"

#include <QVariant>

namespace qv {

// An editor for an amount, shown by its display format (FormatFloat) while it does not have the
// focus. Its bounds are optional: a bound counts once it has been set. An empty text is no value.
class TsCurrencyEdit : public TsValidatedEdit {
    Q_OBJECT
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(QString displayFormat READ displayFormat WRITE setDisplayFormat)
public:
    explicit TsCurrencyEdit(QWidget *parent = nullptr);

    // Null, or the amount as a double.
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value);

    bool hasMinValue() const { return m_hasMin; }
    double minValue() const { return m_min; }
    void setMinValue(double value);
    bool hasMaxValue() const { return m_hasMax; }
    double maxValue() const { return m_max; }
    void setMaxValue(double value);

    const QString &displayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString &format);

protected:
    TEditValidation check(const QString &text) const override;
    void commit(const QString &text) override;
    QString editText() const override;
    QString displayText() const override;

private:
    QVariant m_value;
    bool m_hasMin = false;
    bool m_hasMax = false;
    double m_min = 0;
    double m_max = 0;
    QString m_displayFormat;
};

}  // namespace qv
