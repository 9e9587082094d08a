#include "framework/widgets/grid/SortStatus.h"

#include "framework/core/Translation.h"
#include "framework/db/Table.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/grid/TGridView.h"

#include <QHeaderView>

namespace qv {

namespace {

constexpr int SortPanel = 1;
constexpr int FilterPanel = 2;

void MoveColumnFirst(TGridView &view, int column)
{
    QHeaderView &header = *view.horizontalHeader();
    header.moveSection(header.visualIndex(column), 0);
}

// A window may show fewer panels than the sort and filter texts need.
void SetPanelText(TStatusBar &statusBar, int panel, const QString &text)
{
    if (panel < statusBar.panelCount())
        statusBar.setPanelText(panel, text);
}

QString SortedBy(const QString &name)
{
    return CaptionedText(_("Sorted by"), name);
}

// The index as the user reads it: the caption, in the window's language, of the column of
// its first field that the grid shows (a list of one type hides the type that orders it first);
// an index that no shown column stands for goes by its name.
QString IndexCaption(const TGridView &view, TTable &table)
{
    if (!view.model())
        return table.indexName();
    for (const TIndexDef &index : table.definition().Indexes) {
        if (index.Name != table.indexName())
            continue;
        for (const TIndexFieldDef &field : index.Fields)
            for (int column = 0; column < table.fieldCount(); ++column)
                if (table.field(column).name() == field.Field && !view.isColumnHidden(column))
                    return view.model()->headerData(column, Qt::Horizontal).toString();
    }
    return table.indexName();
}

}  // namespace

bool ShowSortStatus(TGridView &view, TStatusBar *statusBar, const QString &filteredText,
                    const QString &unfilteredText)
{
    if (statusBar == nullptr || view.dataSet() == nullptr)
        return false;
    auto *table = qobject_cast<TTable *>(view.dataSet());
    const bool filtered = table && table->filtered();
    const QString &filterText = filtered ? filteredText : unfilteredText;
    if (!filterText.isEmpty())
        SetPanelText(*statusBar, FilterPanel, filterText);

    const QHeaderView &header = *view.horizontalHeader();
    if (header.isSortIndicatorShown() && header.sortIndicatorSection() >= 0 &&
        view.model() != nullptr) {
        const int column = header.sortIndicatorSection();
        SetPanelText(*statusBar, SortPanel,
                     SortedBy(view.model()->headerData(column, Qt::Horizontal).toString()));
        MoveColumnFirst(view, column);
        return true;
    }
    if (table)
        SetPanelText(*statusBar, SortPanel, SortedBy(IndexCaption(view, *table)));
    return false;
}

void SyncIndexColumn(TGridView &view, int indexNo, int column)
{
    auto *table = qobject_cast<TTable *>(view.dataSet());
    if (table == nullptr || indexNo < 0)
        return;
    const std::vector<TIndexDef> &indexes = table->definition().Indexes;
    if (size_t(indexNo) < indexes.size() && table->indexName() == indexes[size_t(indexNo)].Name)
        MoveColumnFirst(view, column);
}

}  // namespace qv
