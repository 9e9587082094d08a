#pragma once

#include "framework/db/SqlCondition.h"
#include "framework/widgets/grid/GridExport.h"
#include "framework/widgets/grid/TGridFilterHeader.h"
#include "framework/widgets/grid/TGridLayout.h"
#include "framework/widgets/grid/TGridView.h"
#include "framework/widgets/grid/TIncrementalSearch.h"

#include <QPointer>

#include <functional>
#include <map>
#include <optional>

class QAction;
class QMenu;

namespace qv {

class TTable;

// The program's data grid: a grid view with its own menu (all records or a window of them,
// column filters, column lock, default layout, exports, filter by a cell's value), a dataset
// filter made of the window's base filter and the grid's column filter, and the incremental
// search on the dataset's current index.
// A dataset filter as the dataset applies it, values bound apart, and as the user reads it, values
// written in.
struct TGridFilter {
    TSqlCondition Condition;
    QString Text;

    bool isEmpty() const { return Condition.isEmpty(); }
};

class TscxGrid : public TGridView {
    Q_OBJECT
    Q_PROPERTY(
        bool caseInsensitiveByDesign READ caseInsensitiveByDesign WRITE setCaseInsensitiveByDesign)
public:
    // The menu commands, by the Tag each item carries.
    enum MenuTag {
        LoadAllRecordsTag = -1,
        ColumnFilteringTag = -2,
        CaseInsensitiveTag = -3,
        LockColumnViewTag = -4,
        ResetColumnsTag = -5,
        ExportTextTag = -11,
        ExportXlsTag = -12,
        ExportXlsxTag = -13,
        ExportHtmlTag = -14,
        FilterByValueTag = -21,
        RemoveFilterTag = -22,
    };

    explicit TscxGrid(QWidget *parent = nullptr);
    ~TscxGrid() override;

    // Wires the dataset given with setDataSet to the grid and captures the designed layout, so
    // call it before a stored layout is restored.
    void prepareActiveView();

    QMenu *popMenu() const { return m_popMenu; }
    QAction *menuItem(int tag) const;
    // Brings the checks and the enabled state of the menu items up to date.
    void popMenuPop();
    void popMenuClick(int tag);

    // Replaces the base part of the dataset filter by the condition (SQL over quoted field
    // names); toggle instead switches the base filter in or out.
    void setGridDBFilterEx(const TGridFilter &filter, bool toggle, bool updateNavPanel);
    void setGridDBFilter(const TGridFilter &filter) { setGridDBFilterEx(filter, false, false); }
    void toggleGridDBFilter();
    // Adds "field equals the cell's value" to the dataset filter.
    void filterByCellValue(const QModelIndex &cell);
    // The column filter, typed in the header's filter row: one value for a column, which a text
    // field must contain and another field equal; an empty value removes it. A value the field
    // cannot hold is refused (EDatabaseError) and the filter stays as it was. The first record left
    // becomes the current one.
    void setColumnFilterValue(int column, const QString &value);

    bool gridMode() const;
    void scxLoadAllRecords();
    void scxUnLoadAllRecords();

    // Holds the view while the dataset changes and comes back to the same record.
    void lockCurrentView();
    void unLockCurrentView();
    void refreshCurrentView();

    TGridLayout currentLayout() const;
    void applyLayout(const TGridLayout &layout);
    // False with the reason in `error` when the file could not be written.
    bool gStoreToIniFile(const QString &iniFileName, const QString &viewName, QString &error) const;
    void gRestoreFromIniFile(const QString &iniFileName, const QString &viewName);
    // Column filters compare without regard to case; a filter in force is applied again.
    void setCaseInsensitive(bool caseInsensitive);
    // Whether the window designed the grid to filter without regard to case; the setting "Grid
    // Filter Case Insensitive" can only add to it.
    bool caseInsensitiveByDesign() const { return m_caseInsensitiveByDesign; }
    void setCaseInsensitiveByDesign(bool caseInsensitive)
    {
        m_caseInsensitiveByDesign = caseInsensitive;
    }
    const std::optional<TGridLayout> &defaultLayout() const { return m_defaultLayout; }

    // The column that takes the room the other columns leave, wherever it stands; the others keep
    // their own widths. -1: none.
    void setFillColumn(int column);

    bool gridIsLocked() const { return m_gridIsLocked; }
    bool caseInsensitiveFiltering() const { return m_caseInsensitiveFiltering; }
    bool columnFilterActive() const { return m_columnFilterActive; }
    // The value a column's rows must equal; empty when the column is not filtered.
    QString columnFilterValue(int column) const
    {
        const auto found = m_columnFilter.find(column);
        return found == m_columnFilter.end() ? QString() : found->second;
    }

    // A value held for the first field of an index of two or more fields, so that the search
    // types into the second; null and the empty text are such values too. None: the search
    // types into the first field.
    const std::optional<QVariant> &firstKeyValue() const { return m_firstKey; }
    void setFirstKeyValue(const std::optional<QVariant> &value) { m_firstKey = value; }
    const QString &searchKey() const { return m_search.searchKey(); }
    // The view's key press, reachable without an event.
    void gridKeyPress(QChar key);
    // The typed search on the current index is the grid's only one: the view's own search by the
    // shown texts would move to another record on a key that search ignores.
    void keyboardSearch(const QString &) override {}

    bool BaseFilterActive = false;
    TGridFilter BaseFilter;
    TGridFilter GridFilter;
    bool AlwaysLoadAllRecords = false;
    // The header click of the window (it chooses the index of the column); the reset to the
    // default layout runs it for the first column.
    std::function<void(int column)> OnColumnHeaderClick;
    // Asks for the export file; an empty answer cancels. Replaceable where no dialog can be shown.
    std::function<QString(const TGridExportFile &file)> ChooseExportFile;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    TTable *table() const;
    QAction *addMenuItem(const char *caption, int tag, bool checkable = false);
    void addFilterMenuItems();
    void setColumnLock(bool locked);
    void applyResizeModes();
    void applyColumnFilter();
    // A value typed in the filter row; one the field cannot hold is refused in its box.
    void filterRowEdited(int column, const QString &value);
    // The column filter of these values; throws EDatabaseError for a value a field cannot hold.
    TGridFilter columnFilter(const std::map<int, QString> &values, bool active) const;
    void gridFilterChanged(const TGridFilter &gridFilter);
    // The dataset's filter, read as the grid last set it.
    TGridFilter currentFilter() const;
    void setTableFilter(TTable &table, const TGridFilter &filter);
    void loadAllRecords();
    void resetColumnDefaults();
    void exportGrid(TGridExportFormat format);
    void showSearchStatus();
    void endSearch();
    void focusCurrentRecord();
    QString fieldNameOf(int column) const;
    // The caption of the field's column, as the user reads it.
    QString captionOf(const QString &field) const;
    // The text field contains the value, without regard to case and accents when the grid
    // filters so.
    TGridFilter containsCondition(const QString &field, const QString &value) const;
    // The field equals the value, compared as the field's type: texts without regard to case
    // (by the rules of the collations) when the grid filters so, a null value as IS NULL.
    TGridFilter equalsCondition(const QString &field, const QVariant &value) const;

    QMenu *m_popMenu;
    TGridFilterHeader *m_filterHeader;
    // The dataset whose open and close events hold the view; they are let go with the grid.
    QPointer<TDataSet> m_wiredDataSet;
    QModelIndex m_menuCell;
    bool m_filterItemsAdded = false;
    std::optional<TGridLayout> m_defaultLayout;
    std::optional<QVariant> m_firstKey;
    TIncrementalSearch m_search;
    // The key values of the record focused when the view was locked; empty when there was none.
    QVariantList m_currentKey;
    bool m_updateMode = false;
    bool m_gridIsLocked = false;
    int m_fillColumn = -1;
    bool m_caseInsensitiveFiltering = false;
    bool m_caseInsensitiveByDesign = false;
    bool m_columnFilterActive = false;
    std::map<int, QString> m_columnFilter;
    TGridFilter m_appliedFilter;
};

}  // namespace qv
