#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

namespace qv {

// The shared look of a group of controls, painted from the values in StyleControllers (so what
// the settings file stores is what the controls show). Controls are bound once; refresh paints
// them again after the values changed.
class TEditStyleController : public QObject {
    Q_OBJECT
public:
    enum class TKind {
        Default,           // every editor without a style of its own
        Edit,              // most editors: bold, edit colours and borders, the skin's disabled fill
        CheckBox,          // check boxes in the label colour
        DisabledCheckBox,  // check boxes in the default colour
        Def,               // buttons, labels and read-only editors: bold
    };

    TEditStyleController(TKind kind, const QString &name);

    void bind(QWidget *control);
    void refresh();
    // The style sheet for a control of that class, from the values as they stand.
    QString styleSheet(const QWidget &control) const;

private:
    QString rules() const;

    TKind m_kind;
    QList<QPointer<QWidget>> m_controls;
};

}  // namespace qv
