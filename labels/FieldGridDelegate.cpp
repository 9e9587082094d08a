/*
 * Paints and edits the field grid's cells by looking up each column's field in the grid data set.
 * Boolean columns become check indicators that editorEvent toggles on a mouse release; length
 * columns show as millimetres, and Alignment codes show by name. createEditor gives combo boxes
 * for the font, field and alignment columns, and setEditorData selects the stored value in them.
 * setModelData writes back the row, the item data or the text, depending on the column. The field
 * names and captions set on the delegate fill the Field list of every editor it creates.
 */
#include "labels/FieldGridDelegate.h"

#include "framework/core/NumberFormat.h"
#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"

#include <QComboBox>
#include <QEvent>
#include <QFontComboBox>
#include <QMouseEvent>

namespace qv {

namespace {

// The background of a "Print" cell whose value is true.
const QColor PrintedColor(98, 155, 22);

// Grid columns shown as millimetre lengths; the names are compared case-sensitively.
bool IsLength(const QString &field)
{
    return field == QLatin1String("Left") || field == QLatin1String("Top") ||
           field == QLatin1String("Width");
}

}  // namespace

QStringList AlignmentNames()
{
    // The position in this list is the stored alignment code, since setModelData stores the list's
    // current index and setEditorData selects by the code.
    return {_("Left"), _("Center"), _("Right")};
}

// m_grid is held by reference, so the data set must outlive the delegate.
TFieldGridDelegate::TFieldGridDelegate(const TDataSet &grid, QObject *parent)
    : QStyledItemDelegate(parent), m_grid(grid)
{
}

QString TFieldGridDelegate::fieldName(const QModelIndex &index) const
{
    // A column maps to the field at the same position in the data set; a column past fieldCount
    // gives an empty name, which none of the named cases below matches.
    return index.column() < m_grid.fieldCount() ? m_grid.field(index.column()).name() : QString();
}

bool TFieldGridDelegate::isSwitch(const QModelIndex &index) const
{
    // Any Boolean field is a switch, whatever its name, with the same bound check as fieldName.
    return index.column() < m_grid.fieldCount() &&
           m_grid.field(index.column()).kind() == TFieldKind::Boolean;
}

void TFieldGridDelegate::initStyleOption(QStyleOptionViewItem *option,
                                         const QModelIndex &index) const
{
    // The base fills the text, font and colours first; the cases below override only what they
    // change.
    QStyledItemDelegate::initStyleOption(option, index);
    const QString field = fieldName(index);
    const QVariant value = index.data(Qt::EditRole);
    if (isSwitch(index)) {
        option->features |= QStyleOptionViewItem::HasCheckIndicator;
        option->checkState = value.toBool() ? Qt::Checked : Qt::Unchecked;
        // With the text cleared, the cell shows the check indicator alone and no "true" or
        // "false".
        option->text.clear();
        if (field == QLatin1String("Print") && value.toBool()) {
            option->backgroundBrush = PrintedColor;
            option->font.setBold(true);
        }
    } else if (IsLength(field)) {
        // A null length stays blank rather than showing as zero.
        option->text =
            value.isNull() ? QString() : FormatFloat(QStringLiteral("0.0 mm"), value.toDouble());
    } else if (field == QLatin1String("Alignment")) {
        // QStringList::value gives an empty string for a code outside 0 to 2, so such a code shows
        // as a blank cell.
        option->text = AlignmentNames().value(value.toInt());
    } else if (field == QLatin1String("Field")) {
        option->font.setBold(true);
    } else if (field == QLatin1String("RecId")) {
        option->displayAlignment = Qt::AlignCenter;
    }
}

QWidget *TFieldGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                          const QModelIndex &index) const
{
    const QString field = fieldName(index);
    // No editor: a click toggles the value in editorEvent instead.
    if (isSwitch(index))
        return nullptr;
    QComboBox *list = nullptr;
    if (field == QLatin1String("FontName")) {
        list = new QFontComboBox(parent);
    } else if (field == QLatin1String("Field")) {
        list = new QComboBox(parent);
        // The first entry has an empty name and empty data, so the user can clear the field.
        list->addItem(QString(), QString());
        for (const QString &name : m_fieldNames) {
            const QString caption = m_fieldCaptions.value(name);
            // A name "Price" with the caption "Sale price" shows as "Price (Sale price)"; the bare
            // name is kept as the item's data, which setModelData stores.
            list->addItem(caption.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, caption),
                          name);
        }
    } else if (field == QLatin1String("Alignment")) {
        list = new QComboBox(parent);
        list->addItems(AlignmentNames());
    } else {
        // Other columns get the default editor for their value's type.
        return QStyledItemDelegate::createEditor(parent, option, index);
    }
    // A value picked is an edit at once, as one typed and confirmed.
    auto *self = const_cast<TFieldGridDelegate *>(this);
    // activated comes only from a user's choice and not from setCurrentIndex, so loading the value
    // in setEditorData does not commit it.
    connect(list, &QComboBox::activated, self, [self, list] { emit self->commitData(list); });
    return list;
}

void TFieldGridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    // Default editors, such as those of other columns, are loaded by the base class.
    auto *list = qobject_cast<QComboBox *>(editor);
    if (!list) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    const QVariant value = index.data(Qt::EditRole);
    if (fieldName(index) == QLatin1String("Alignment")) {
        // The code is used directly as the row, matching the order of AlignmentNames.
        list->setCurrentIndex(value.toInt());
        return;
    }
    // A stored name the list lacks (another letter case, a field since removed, a font not
    // installed here) is offered as it is, so that opening the cell never blanks or changes it.
    const QString name = value.toString();
    // QFontComboBox is editable, so the exact name is selected when listed, and setEditText shows
    // the stored name even when findText found none.
    if (list->isEditable()) {
        list->setCurrentIndex(list->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive));
        list->setEditText(name);
        return;
    }
    // Field names are found by the item's data, the text shown may carry a caption.
    const int role = fieldName(index) == QLatin1String("Field") ? Qt::UserRole : Qt::DisplayRole;
    // The added item has the name as both text and data, so the second findData succeeds in either
    // role.
    if (list->findData(name, role, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        list->addItem(name, name);
    list->setCurrentIndex(list->findData(name, role, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

void TFieldGridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                      const QModelIndex &index) const
{
    auto *list = qobject_cast<QComboBox *>(editor);
    if (!list) {
        QStyledItemDelegate::setModelData(editor, model, index);
        return;
    }
    const QString field = fieldName(index);
    // Alignment stores the row as its code, Field stores the item's data without the caption, and
    // the font stores the list's text, which on an editable list includes what was typed.
    if (field == QLatin1String("Alignment"))
        model->setData(index, list->currentIndex(), Qt::EditRole);
    else if (field == QLatin1String("Field"))
        model->setData(index, list->currentData(), Qt::EditRole);
    else
        model->setData(index, list->currentText(), Qt::EditRole);
}

bool TFieldGridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                     const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // The && order casts the event only once it is known to be a mouse release; a release inside
    // the cell toggles the value, and setData's result tells whether the event was handled.
    if (isSwitch(index) && event->type() == QEvent::MouseButtonRelease &&
        option.rect.contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
        return model->setData(index, !index.data(Qt::EditRole).toBool(), Qt::EditRole);
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

}  // namespace qv
