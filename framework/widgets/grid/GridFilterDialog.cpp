/*
 * Shows a modal form with one line edit for each shown column, in the order the header displays
 * them. Each edit is labelled with the model's caption and starts with the grid's current filter
 * value for that column. Nothing reaches the grid until OK, which writes every edit's text back
 * through setColumnFilterValue.
 */
#include "framework/widgets/grid/GridFilterDialog.h"

#include "framework/core/Translation.h"
#include "framework/widgets/grid/TscxGrid.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

#include <map>

namespace qv {

bool ShowGridFilterDialog(TscxGrid &grid, QWidget *parent)
{
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("dlgGridFilter"));
    dialog.setWindowTitle(_("Filter"));
    auto *form = new QFormLayout(&dialog);
    const QHeaderView &header = *grid.horizontalHeader();
    std::map<int, QLineEdit *> values;  // by column
    // Walks visual positions so the form follows what the user sees; logicalIndex maps each back
    // to the model column, so a column 3 dragged to the front becomes the first row.
    for (int visual = 0; visual < header.count(); ++visual) {
        const int column = header.logicalIndex(visual);
        if (header.isSectionHidden(column))
            continue;
        auto *value = new QLineEdit(grid.columnFilterValue(column), &dialog);
        value->setObjectName(QStringLiteral("edFilter%1").arg(column));
        form->addRow(grid.model()->headerData(column, Qt::Horizontal).toString(), value);
        values[column] = value;
    }
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QPushButton *clear = buttons->addButton(_("Clear"), QDialogButtonBox::ResetRole);
    // Only empties the edits; Cancel afterwards still leaves the grid's filter unchanged. The
    // reference capture holds because exec() runs inside this function.
    QObject::connect(clear, &QPushButton::clicked, &dialog, [&values] {
        for (const auto &[column, value] : values) value->clear();
    });
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Every shown column is written, empty texts included, so an edit emptied by the user or by
    // Clear reaches the grid too; hidden columns are left untouched.
    for (const auto &[column, value] : values) grid.setColumnFilterValue(column, value->text());
    return true;
}

}  // namespace qv
