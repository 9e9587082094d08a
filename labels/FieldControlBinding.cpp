/*
 * Keeps bound controls in step with fields of one dataset, in both directions. Each bind call
 * records a Binding, shows its field once and connects the control's user signal to store() by the
 * binding's index. The dataset's recordChanged, dataReset and stateChanged signals redraw every
 * binding through show(). show() blocks the control's signals so that redrawing never stores,
 * while store() puts the dataset into edit mode, sets the field and emits userChanged.
 */
#include "labels/FieldControlBinding.h"

#include "framework/db/DataSet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

namespace qv {

TFieldControlBinding::TFieldControlBinding(TDataSet &dataSet, QObject *parent)
    : QObject(parent), m_dataSet(dataSet)
{
    connect(&m_dataSet, &TDataSet::recordChanged, this, &TFieldControlBinding::showFields);
    connect(&m_dataSet, &TDataSet::dataReset, this, &TFieldControlBinding::showFields);
    connect(&m_dataSet, &TDataSet::stateChanged, this, &TFieldControlBinding::showFields);
}

void TFieldControlBinding::bindCheckBox(QCheckBox *box, const QString &field)
{
    add(box, field, Kind::Check);
    connect(box, &QCheckBox::clicked, this,
            [this, index = m_bindings.size() - 1] { store(m_bindings[index]); });
}

void TFieldControlBinding::bindValueList(QComboBox *list, const QString &field)
{
    add(list, field, Kind::Value);
    // activated fires only on the user's choice, not when show() calls setCurrentIndex.
    connect(list, &QComboBox::activated, this,
            [this, index = m_bindings.size() - 1] { store(m_bindings[index]); });
}

void TFieldControlBinding::bindTextList(QComboBox *list, const QString &field)
{
    add(list, field, Kind::Text);
    connect(list, &QComboBox::activated, this,
            [this, index = m_bindings.size() - 1] { store(m_bindings[index]); });
}

void TFieldControlBinding::add(QWidget *control, const QString &field, Kind kind)
{
    m_bindings.push_back({control, field, kind});
    show(m_bindings.back());
}

void TFieldControlBinding::showFields()
{
    for (const Binding &binding : m_bindings) show(binding);
}

void TFieldControlBinding::show(const Binding &binding) const
{
    // A destroyed control is skipped, because its QPointer has turned null.
    if (!binding.control)
        return;
    // An empty dataset still has a record while it is inserting or editing. Otherwise, and
    // whenever it is closed, the control shows an invalid value: unchecked, no item, or empty
    // text.
    const bool hasRecord =
        m_dataSet.active() && (!m_dataSet.isEmpty() || m_dataSet.state() != TDataSetState::Browse);
    const QSignalBlocker block(binding.control);
    const QVariant value = hasRecord ? m_dataSet.fieldByName(binding.field).value() : QVariant();
    switch (binding.kind) {
        case Kind::Check:
            static_cast<QCheckBox *>(binding.control.data())->setChecked(value.toBool());
            break;
        case Kind::Value: {
            auto *list = static_cast<QComboBox *>(binding.control.data());
            int shown = -1;
            // A null or invalid value selects nothing (-1). Item data is compared as numbers, so 1
            // and 1.0 match.
            for (int i = 0; i < list->count() && value.isValid() && !value.isNull(); ++i)
                if (list->itemData(i).toDouble() == value.toDouble()) {
                    shown = i;
                    break;
                }
            list->setCurrentIndex(shown);
            break;
        }
        case Kind::Text: {
            auto *list = static_cast<QComboBox *>(binding.control.data());
            const int shown = list->findText(value.toString(), Qt::MatchExactly);
            // An editable list shows a value missing from its items as typed text, while a fixed
            // list selects nothing.
            if (shown >= 0 || !list->isEditable())
                list->setCurrentIndex(shown);
            else
                list->setEditText(value.toString());
            break;
        }
    }
}

void TFieldControlBinding::store(const Binding &binding)
{
    // Nothing is stored into a closed dataset.
    if (!binding.control || !m_dataSet.active())
        return;
    QVariant value;
    switch (binding.kind) {
        case Kind::Check:
            value = static_cast<QCheckBox *>(binding.control.data())->isChecked();
            break;
        case Kind::Value:
            // The item data carries the field value, matching how show() finds the item.
            value = static_cast<QComboBox *>(binding.control.data())->currentData();
            break;
        case Kind::Text:
            value = static_cast<QComboBox *>(binding.control.data())->currentText();
            break;
    }
    m_dataSet.edit();
    m_dataSet.fieldByName(binding.field).setValue(value);
    emit userChanged(binding.control);
}

}  // namespace qv
