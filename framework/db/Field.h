#pragma once

#include "framework/core/Currency.h"
#include "framework/core/DateTime.h"
#include "framework/db/TableDef.h"

#include <QString>
#include <QVariant>

namespace qv {

class TDataSet;

// One field of a dataset's current record. The value is held in the program type of its kind
// (see FitFieldValue): value() gives a Currency field's amount as qv::Currency, a DateTime
// field's as QDateTime. The typed getters read a null value as 0, "", False. Setters need the
// dataset in edit or insert mode; a value the field cannot hold throws EDatabaseError and leaves
// the field as it was. AutoInc fields are assigned by the database when a record is inserted and
// can only be cleared.
class TField {
public:
    // A field without a dataset converts values and accepts them in any state.
    explicit TField(const TFieldDef &definition, TDataSet *dataSet = nullptr, int index = -1);

    const TFieldDef &definition() const { return m_definition; }
    const QString &name() const { return m_definition.Name; }
    // What the user reads for the field (an editor's caption), named in its messages; without
    // one, its name.
    void setDisplayLabel(const QString &label) { m_displayLabel = label; }
    const QString &displayName() const
    {
        return m_displayLabel.isEmpty() ? m_definition.Name : m_displayLabel;
    }
    TFieldKind kind() const { return m_definition.Kind; }
    int units() const { return m_definition.Units; }
    int decimals() const { return m_definition.Decimals; }

    bool isNull() const { return current().isNull(); }
    QVariant value() const { return current(); }
    QString asString() const;
    int asInteger() const;
    double asFloat() const;
    bool asBoolean() const;
    Currency asCurrency() const;
    TDateTime asDateTime() const;

    void setValue(const QVariant &value);
    // An empty text clears every field that does not hold text.
    void setAsString(const QString &text);
    void setAsInteger(int value);
    void setAsFloat(double value);
    void setAsBoolean(bool value);
    void setAsCurrency(Currency value);
    void setAsDateTime(TDateTime value);
    void clear();

private:
    friend class TDataSet;

    // The dataset's current record while it browses, else the value set.
    const QVariant &current() const;
    QVariant valueAs(TFieldKind kind) const;
    void assign(const QVariant &programValue);

    TFieldDef m_definition;
    QString m_displayLabel;
    TDataSet *m_dataSet;
    int m_index;
    // A field without a dataset keeps its value here, a dataset's field the record being edited.
    QVariant m_value;
};

}  // namespace qv
