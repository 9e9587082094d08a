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
// user typed into the field when the user leaves it, presses Enter or the record is posted. A text
// the field cannot take is reported and the field's value shown again; when the record is posted
// or left, the text stays typed instead and the post or move is refused with the field's reason.
class TDBEdit : public QLineEdit {
    Q_OBJECT
    // Set by the window definitions.
    Q_PROPERTY(QString DataField READ dataField WRITE setDataField)
    Q_PROPERTY(QString DisplayFormat READ displayFormat WRITE setDisplayFormat)
    Q_PROPERTY(bool LimitedToFieldLength READ limitedToFieldLength WRITE setLimitedToFieldLength)
public:
    explicit TDBEdit(QWidget *parent = nullptr);

    void setDataSource(TDataSet *dataSet);
    TDataSet *dataSource() const { return m_dataSet; }
    void setDataField(const QString &fieldName);
    const QString &dataField() const { return m_dataField; }
    // A FormatFloat mask such as "0.00"; empty shows the value as stored.
    void setDisplayFormat(const QString &mask);
    const QString &displayFormat() const { return m_displayFormat; }
    // Takes no more characters, typed or pasted, than the bound text field holds (the default); a
    // field of another kind or of any length sets no limit.
    void setLimitedToFieldLength(bool limited);
    bool limitedToFieldLength() const { return m_limitedToFieldLength; }

    // A typed number outside [minimum, maximum] is refused as a text the field cannot take is,
    // the message naming the editor by its label: for a field that holds more than what its value
    // is later handed to can.
    void setNumberRange(double minimum, double maximum);

    // The field's value as the editor shows it, read again.
    void showField();
    // Writes a changed text into the field; false when the field refused it.
    bool commitText();
    // Whether the editor holds a text typed that its field does not have yet, one it refused
    // when the record was posted included.
    bool holdsTyping() const { return m_edited; }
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
    // Why a text typed cannot go into the field: a heading and its detail.
    struct TRefusal {
        QString heading;
        QString detail;
    };
    // Writes a changed text into the field. False when it was not written; a text refused leaves
    // the reason and stays typed.
    bool writeTyping(std::optional<TRefusal> &refusal);
    // The record is being posted or left: what was typed goes into the field, or the user and
    // the dataset are told why it cannot.
    void handOverTyping();
    void applyLengthLimit(int heldWhole);
    TField *field() const;
    QString fieldText(bool forEditing) const;
    // Why the text cannot be taken, when it is a number outside the editor's range.
    std::optional<TRefusal> numberRefusal(const QString &typed) const;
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
    bool m_limitedToFieldLength = true;
};

}  // namespace qv
