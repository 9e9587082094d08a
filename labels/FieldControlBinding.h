#pragma once

#include <QObject>
#include <QPointer>

#include <vector>

class QCheckBox;
class QComboBox;

namespace qv {

class TDataSet;

// Ties check boxes and lists to fields of a dataset's current record: each shows its field's value
// as the record moves or changes, and a choice of the user's puts the dataset into edit mode and
// stores the value.
class TFieldControlBinding : public QObject {
    Q_OBJECT
public:
    explicit TFieldControlBinding(TDataSet &dataSet, QObject *parent = nullptr);

    void bindCheckBox(QCheckBox *box, const QString &field);
    // The list's items carry their field values as item data.
    void bindValueList(QComboBox *list, const QString &field);
    // The field holds the item's text.
    void bindTextList(QComboBox *list, const QString &field);

    // Shows every bound field's value again.
    void showFields();

signals:
    // The user stored a value through the control.
    void userChanged(QWidget *control);

private:
    enum class Kind { Check, Value, Text };
    struct Binding {
        QPointer<QWidget> control;
        QString field;
        Kind kind;
    };

    void add(QWidget *control, const QString &field, Kind kind);
    void show(const Binding &binding) const;
    void store(const Binding &binding);

    TDataSet &m_dataSet;
    std::vector<Binding> m_bindings;
};

}  // namespace qv
