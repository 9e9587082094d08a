#pragma once

#include <QLineEdit>
#include <QPointer>

#include <optional>
#include <utility>

namespace qv {

class TDataSet;
class TField;

// A one-line editor of one field of a dataset's current record. It follows the dataset as it
// moves or changes, shows a number through its display format while it does not have the focus,
// puts the dataset into edit mode at the first key that changes the text, and writes what the
// user typed into the field when the user leaves it, presses Enter or the record is posted. A text the field cannot take is reported and the field's
// value shown again.
class TDBEdit : public QLineEdit {
    Q_OBJECT
    // Set by the window definitions.
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString DisplayFormat READ displayFormat WRITE setDisplayFormat)
public:
    explicit TDBEdit(QWidget *parent = nullptr);

    void setDataSource(TDataSet *dataSet);
    TDataSet *dataSource() const { return m_dataSet; }
    void setDataField(const QString &fieldName);
    const QString &dataField() const { return m_dataField; }
    // A FormatFloat mask such as "0.00"; empty shows the value as stored.
    void setDisplayFormat(const QString &mask);
    const QString &displayFormat() const { return m_displayFormat; }

    // A typed number outside [minimum, maximum] is refused as a text the field cannot take is,
    // the message naming the editor by its label: for a field that holds more than what its value
    // is later handed to can.
    void setNumberRange(double minimum, double maximum);

    // The field's value as the editor shows it, read again.
    void showField();
    // Writes a changed text into the field; false when the field refused it.
    bool commitText();
    // Types the text over the selection as the user would, and writes it into the field.
    void typeText(const QString &text);

signals:
    // The user changed the field's value through this editor.
    void userChanged();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The field's value again, unless keepTyping and the user has typed since.
    void refresh(bool keepTyping);
    // Puts the dataset into edit mode; false (reported, the field shown again) when it refused.
    bool startEdit();
    TField *field() const;
    QString fieldText(bool forEditing) const;
    // False, the refusal shown, when the text is a number outside the editor's range.
    bool acceptsNumber(const QString &typed) const;
    // The field is a number with decimals.
    bool holdsDecimals() const;
    // The text of the label that names this editor.
    QString caption() const;

    QPointer<TDataSet> m_dataSet;
    QString m_dataField;
    QString m_displayFormat;
    std::optional<std::pair<double, double>> m_numberRange;
    bool m_edited = false;
    bool m_committing = false;
};

}  // namespace qv
