#pragma once

#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>

namespace qv {

class TDataSet;

// Shows and edits the cells of the format editor's field grid: lengths in millimetres, the
// alignment by name, switches as check boxes toggled by a click, the field name from a fixed list
// (with the caption the user gave the field beside it) and the font from the installed fonts.
// Field names are bold; a printed field's "Print" cell is green and bold.
class TFieldGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TFieldGridDelegate(const TDataSet &grid, QObject *parent = nullptr);

    void setFieldNames(const QStringList &names) { m_fieldNames = names; }
    const QStringList &fieldNames() const { return m_fieldNames; }
    // The captions the user gave to fields, by field name: the list shows each beside its name.
    void setFieldCaptions(const QHash<QString, QString> &captions) { m_fieldCaptions = captions; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    QString fieldName(const QModelIndex &index) const;
    bool isSwitch(const QModelIndex &index) const;

    const TDataSet &m_grid;
    QStringList m_fieldNames;
    QHash<QString, QString> m_fieldCaptions;
};

// The alignment names of the grid and of the editor's lists, by their code 0, 1, 2.
QStringList AlignmentNames();

}  // namespace qv
