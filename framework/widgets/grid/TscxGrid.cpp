/*
 * Extends the grid view with a translated context menu, record filtering, incremental search,
 * stored column layouts and export. Filtering joins two parts into one table filter through
 * setTableFilter: a base filter, taken from the dataset when prepareActiveView runs, and a grid
 * filter, built from the header's filter row or from a cell's value. setTableFilter also keeps the
 * applied filter, so that currentFilter can return its display text later. Changes that move or
 * reload records are wrapped in lockCurrentView and unLockCurrentView, which store the current
 * record's key values and locate that record again. Typed characters go to a TIncrementalSearch
 * through a TableSearchTarget. Navigation keys, mouse presses, loss of focus and header presses
 * end the search.
 */
#include "framework/widgets/grid/TscxGrid.h"

#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"
#include "framework/db/Database.h"
#include "framework/db/DatabaseError.h"
#include "framework/db/FieldConversion.h"
#include "framework/db/FieldValue.h"
#include "framework/db/MemTable.h"
#include "framework/db/Query.h"
#include "framework/db/Table.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/language/FormTranslation.h"
#include "framework/widgets/windows/TsBaseForm.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace qv {

namespace {

// Holds the untranslated UTF-8 caption, which popMenuPop translates each time the menu opens;
// actions without it, such as separators, keep their text.
constexpr const char *MenuCaptionProperty = "qv_menuCaption";

// Each part keeps its own meaning: a part holding "or" must not swallow its neighbours.
TGridFilter JoinFilterParts(const std::vector<TGridFilter> &parts)
{
    // Parts with blank SQL are dropped. When none are left the result is an empty filter, and when
    // one is left that part is returned unchanged, without parentheses.
    std::vector<const TGridFilter *> kept;
    for (const TGridFilter &part : parts)
        if (!part.Condition.Sql.trimmed().isEmpty())
            kept.push_back(&part);
    if (kept.size() < 2)
        return kept.empty() ? TGridFilter() : *kept.front();
    TGridFilter joined;
    QStringList texts;
    QStringList conditions;
    for (const TGridFilter *part : kept) {
        // Values are appended in part order, so positional placeholders still match. For example,
        // "a = ?" and "b = ? or c = ?" become "(a = ?) and (b = ? or c = ?)" with the values a, b,
        // c.
        conditions.append(u'(' + part->Condition.Sql + u')');
        joined.Condition.Values += part->Condition.Values;
        texts.append(u'(' + part->Text + u')');
    }
    joined.Condition.Sql = conditions.join(QStringLiteral(" and "));
    joined.Text = texts.join(u' ' + _("and") + u' ');
    return joined;
}

QString FilterStatusText(const TGridFilter &filter)
{
    // An empty filter gives an empty status text, which clears the window's filter status.
    return filter.isEmpty() ? QString() : CaptionedText(_("Filtered by"), filter.Text);
}

// Only short strings and chars are searched as text and date-times as dates; every other field
// kind falls to Number.
TSearchKeyKind SearchKindOf(TFieldKind kind)
{
    switch (kind) {
        case TFieldKind::ShortString:
        case TFieldKind::Char:
            return TSearchKeyKind::Text;
        case TFieldKind::DateTime:
            return TSearchKeyKind::Date;
        default:
            return TSearchKeyKind::Number;
    }
}

// The search moves the table along its current index.
class TableSearchTarget : public TSearchTarget {
public:
    // When firstKey is given, it fills the index's leading field, and the typed key fills the
    // second, so the seek stays within that leading value.
    TableSearchTarget(TTable &table, const QString &column, TSearchKeyKind indexKind,
                      const std::optional<QVariant> &firstKey)
        : m_table(table), m_column(column), m_indexKind(indexKind), m_firstKey(firstKey)
    {
    }

    QString seekNearest(const QString &key) override
    {
        // The key is converted by the index field's kind, which may differ from the kind of the
        // column being compared. Numbers go through toLongLong, so a text that is no number seeks
        // 0.
        QVariant value = key;
        if (m_indexKind == TSearchKeyKind::Number)
            value = key.toLongLong();
        else if (m_indexKind == TSearchKeyKind::Date)
            value = DateTimeToQDateTime(StrToDateTime(key));
        m_table.findNearest(m_firstKey ? QVariantList{*m_firstKey, value} : QVariantList{value});
        return columnText();
    }

    QString lastText() override
    {
        // An empty table gives an empty text, which the search reads as the number 0.
        return m_table.isEmpty() ? QString() : FieldValueText(m_table.lastValue(m_column));
    }

private:
    QString columnText() const
    {
        return m_table.isEmpty() ? QString() : m_table.fieldByName(m_column).asString();
    }

    TTable &m_table;
    QString m_column;
    TSearchKeyKind m_indexKind;
    std::optional<QVariant> m_firstKey;
};

}  // namespace

TscxGrid::TscxGrid(QWidget *parent)
    : TGridView(parent), m_popMenu(new QMenu(this)), m_filterHeader(new TGridFilterHeader(this))
{
    // The filter header replaces the standard one before any connection is made to
    // horizontalHeader(), so the header connections below come from it.
    setHorizontalHeader(m_filterHeader);
    connect(m_filterHeader, &TGridFilterHeader::filterEdited, this, &TscxGrid::filterRowEdited);
    // Items are found again by their tag, so each tag must be added only once. The checkable items
    // get their checked state in popMenuPop.
    addMenuItem(N_("Load All Records"), LoadAllRecordsTag, true);
    addMenuItem(N_("Column Filtering"), ColumnFilteringTag, true);
    addMenuItem(N_("Case Insensitive Filtering"), CaseInsensitiveTag, true);
    addMenuItem(N_("Lock Column View"), LockColumnViewTag, true);
    addMenuItem(N_("Reset Columns Defaults"), ResetColumnsTag);
    m_popMenu->addSeparator();
    addMenuItem(N_("Export to Text File (.txt)"), ExportTextTag);
    addMenuItem(N_("Export to Excel File (.xls)"), ExportXlsTag);
    addMenuItem(N_("Export to Excel File (.xlsx)"), ExportXlsxTag);
    addMenuItem(N_("Export to HTML File (.htm)"), ExportHtmlTag);
    m_popMenu->addSeparator();
    connect(m_popMenu, &QMenu::aboutToShow, this, &TscxGrid::popMenuPop);

    QFont gridFont = font();
    gridFont.setPointSize(9);
    setFont(gridFont);
    // A header click may order the grid anew: what was typed belonged to the old order.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this, &TscxGrid::endSearch);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (OnColumnHeaderClick)
            OnColumnHeaderClick(column);
    });
    // The default chooser does not confirm overwriting, because exportGrid asks itself once
    // writtenPath has settled the final name. A window may replace this chooser.
    ChooseExportFile = [this](const TGridExportFile &file) {
        return QFileDialog::getSaveFileName(this, QString(), file.InitialName, file.Filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
}

TscxGrid::~TscxGrid()
{
    // The header goes after this grid's own parts, and a box it loses may still hand on a value.
    m_filterHeader->disconnect(this);
    // The dataset's callbacks capture this grid, so they are cleared here. Only the dataset wired
    // by the last prepareActiveView call is reached.
    if (m_wiredDataSet) {
        m_wiredDataSet->AfterOpen = nullptr;
        m_wiredDataSet->BeforeClose = nullptr;
    }
}

QAction *TscxGrid::addMenuItem(const char *caption, int tag, bool checkable)
{
    QAction *item = m_popMenu->addAction(QString::fromUtf8(caption));
    // Some items come after the window was translated, so every item is translated as the menu
    // opens, from its English caption, and the window's translation leaves them alone.
    item->setProperty(MenuCaptionProperty, QByteArray(caption));
    SetTranslationIgnored(item);
    // The tag is stored as the action's data, which is what menuItem looks up; the connected
    // lambda passes the same tag to popMenuClick.
    item->setData(tag);
    item->setCheckable(checkable);
    connect(item, &QAction::triggered, this, [this, tag] { popMenuClick(tag); });
    return item;
}

QAction *TscxGrid::menuItem(int tag) const
{
    // Gives null when no item carries the tag. The tags that popMenuPop reads are all added by the
    // constructor.
    const QList<QAction *> items = m_popMenu->actions();
    const auto found = std::find_if(items.begin(), items.end(), [tag](QAction *item) {
        return !item->isSeparator() && item->data().toInt() == tag;
    });
    return found == items.end() ? nullptr : *found;
}

TTable *TscxGrid::table() const
{
    // Null when there is no dataset or it is not a TTable, for example a query; the table-only
    // features then return early.
    return qobject_cast<TTable *>(dataSet());
}

// Call this once the dataset is set. It takes the table's filter at that moment as the base
// filter, marks it active, and keeps the current column layout as the default for Reset Columns
// Defaults.
void TscxGrid::prepareActiveView()
{
    TDataSet *data = dataSet();
    if (!data)
        return;
    // Closing the dataset stores the current record's key, and opening it locates that record
    // again, so a reopen returns to the same record.
    data->AfterOpen = [this](TDataSet &) { unLockCurrentView(); };
    data->BeforeClose = [this](TDataSet &) { lockCurrentView(); };
    m_wiredDataSet = data;
    BaseFilter = currentFilter();
    BaseFilterActive = true;
    // The filter items are added only the first time, even when this is called again for another
    // dataset.
    if (!m_filterItemsAdded) {
        m_popMenu->addSeparator();
        addMenuItem(N_("Filter by Field Value"), FilterByValueTag);
        addMenuItem(N_("Remove Filter"), RemoveFilterTag);
        m_filterItemsAdded = true;
    }
    // The sort indicator stays hidden while not all records are loaded; loadAllRecords shows it.
    if (gridMode())
        horizontalHeader()->setSortIndicatorShown(false);
    m_defaultLayout = currentLayout();
}

void TscxGrid::popMenuPop()
{
    for (QAction *item : m_popMenu->actions()) {
        const QByteArray caption = item->property(MenuCaptionProperty).toByteArray();
        if (!caption.isEmpty())
            item->setText(_(caption.constData()));
    }
    // Load All Records is checked when every record is loaded, and it cannot be used when
    // AlwaysLoadAllRecords is set.
    menuItem(LoadAllRecordsTag)->setEnabled(!AlwaysLoadAllRecords);
    menuItem(LoadAllRecordsTag)->setChecked(!gridMode());
    menuItem(ColumnFilteringTag)->setChecked(m_columnFilterActive);
    menuItem(CaseInsensitiveTag)->setChecked(m_caseInsensitiveFiltering);
    menuItem(LockColumnViewTag)->setChecked(m_gridIsLocked);
}

void TscxGrid::popMenuClick(int tag)
{
    switch (tag) {
        case LoadAllRecordsTag:
            gridMode() ? loadAllRecords() : scxUnLoadAllRecords();
            break;
        case ColumnFilteringTag:
            // Switching column filtering off keeps the typed values in m_columnFilter. While
            // inactive, applyColumnFilter builds an empty grid filter, so switching it back on
            // restores them.
            m_columnFilterActive = !m_columnFilterActive;
            applyColumnFilter();
            break;
        case CaseInsensitiveTag:
            setCaseInsensitive(!m_caseInsensitiveFiltering);
            break;
        case LockColumnViewTag:
            setColumnLock(!m_gridIsLocked);
            break;
        case ResetColumnsTag:
            resetColumnDefaults();
            break;
        case ExportTextTag:
            exportGrid(TGridExportFormat::Text);
            break;
        case ExportXlsTag:
            exportGrid(TGridExportFormat::Xls);
            break;
        case ExportXlsxTag:
            exportGrid(TGridExportFormat::Xlsx);
            break;
        case ExportHtmlTag:
            exportGrid(TGridExportFormat::Html);
            break;
        case FilterByValueTag:
            filterByCellValue(m_menuCell);
            break;
        case RemoveFilterTag:
            // The filter row would otherwise show values that no longer filter.
            m_columnFilter.clear();
            // GridFilter is emptied first, so setGridDBFilterEx cannot join it back in. With an
            // empty filter and no toggle, the table ends unfiltered and the base filter becomes
            // inactive.
            GridFilter = TGridFilter();
            m_filterHeader->showFilter(m_columnFilter, m_columnFilterActive);
            setGridDBFilterEx(TGridFilter(), false, false);
            break;
        default:
            break;
    }
}

// With toggle set, the filter argument is ignored: BaseFilterActive flips, and the base filter
// (when now active) is joined with the grid filter. Otherwise the base filter is dropped, and the
// filter is joined with the grid filter; an empty filter clears all filtering, the grid filter
// included.
void TscxGrid::setGridDBFilterEx(const TGridFilter &filter, bool toggle, bool updateNavPanel)
{
    TTable *t = table();
    if (!t)
        return;
    lockCurrentView();
    // finish runs on both paths, so the view is unlocked and the table refreshed even when setting
    // the filter throws; the exception then reaches the caller.
    const auto finish = [&] {
        unLockCurrentView();
        if (updateNavPanel)
            PostAppMessage(MainForm(), WM_UPDATENAVIGATOR);
        if (t->active())
            t->refresh();
    };
    try {
        TGridFilter combined;
        if (toggle) {
            BaseFilterActive = !BaseFilterActive;
            combined = JoinFilterParts({BaseFilterActive ? BaseFilter : TGridFilter(), GridFilter});
        } else {
            BaseFilterActive = false;
            combined = filter.isEmpty() ? TGridFilter() : JoinFilterParts({filter, GridFilter});
        }
        setTableFilter(*t, combined);
        if (!toggle) {
            // The status message is sent only for an explicit filter, not for a toggle.
            MessageText = FilterStatusText(combined);
            SendAppMessage(GetActiveWorkFormHandle(), WM_FILTERSTATUS, MessageText, QString());
        }
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TscxGrid::toggleGridDBFilter()
{
    // currentFilter is passed only to fill the parameter; the toggle branch does not read it.
    if (table())
        setGridDBFilterEx(currentFilter(), true, true);
}

TGridFilter TscxGrid::currentFilter() const
{
    const TTable *t = table();
    if (!t)
        return {};
    // The display text is known only while the table still holds the condition set through
    // setTableFilter. Otherwise the table's own filter text serves as the text.
    if (t->filterCondition() == m_appliedFilter.Condition)
        return m_appliedFilter;
    return {t->filterCondition(), t->filter()};
}

void TscxGrid::setTableFilter(TTable &table, const TGridFilter &filter)
{
    table.setFilter(filter.Condition.Sql, filter.Condition.Values);
    // The table is marked filtered only when the filter is not empty.
    table.setFiltered(!filter.isEmpty());
    m_appliedFilter = filter;
}

QString TscxGrid::fieldNameOf(int column) const
{
    TDataSet *data = dataSet();
    // Gives an empty name when there is no dataset or the column is out of range; callers take an
    // empty name as no field.
    return data && column >= 0 && column < data->fieldCount() ? data->field(column).name()
                                                              : QString();
}

QString TscxGrid::captionOf(const QString &field) const
{
    const TDataSet *data = dataSet();
    for (int column = 0; data && column < data->fieldCount(); ++column)
        if (data->field(column).name() == field)
            return model()->headerData(column, Qt::Horizontal).toString();
    return field;
}

TGridFilter TscxGrid::containsCondition(const QString &field, const QString &value) const
{
    const TTable *t = table();
    if (!t)
        return {};
    const TDatabase &database = t->database();
    const TFieldDef &definition = t->fieldByName(field).definition();
    // NUL characters are removed before the value is bound to the one placeholder in the
    // database's contains condition and quoted in the display text.
    const QString sought = WithoutNulCharacters(value);
    return {{database.containsCondition(definition, m_caseInsensitiveFiltering), {sought}},
            _("%1 contains \"%2\"").arg(captionOf(field), sought)};
}

TGridFilter TscxGrid::equalsCondition(const QString &field, const QVariant &value) const
{
    const TTable *t = table();
    if (!t)
        return {};
    const TDatabase &database = t->database();
    const TFieldDef definition = SearchDefinition(t->fieldByName(field).definition());
    const QString column = database.quoteIdentifier(definition.Name);
    // The value is converted to the field's type first. A value that converts to null filters by
    // IS NULL, with no parameter.
    const QVariant typed = ConvertFieldValue(value, definition);
    if (typed.isNull())
        return {{column + QStringLiteral(" IS NULL"), {}}, _("%1 is empty").arg(captionOf(field))};
    const QString text = _("%1 is \"%2\"").arg(captionOf(field), FieldValueText(typed));
    // With case-insensitive filtering on a text field, the collated column is compared with the
    // typed value. Otherwise the plain column is compared with the value in storage form.
    if (m_caseInsensitiveFiltering && HoldsText(definition.Kind))
        return {{database.collatedColumn(definition, TTextCollation::IgnoreCase) +
                     QStringLiteral(" = ?"),
                 {typed}},
                text};
    return {{column + QStringLiteral(" = ?"), {database.toStorage(definition, typed)}}, text};
}

void TscxGrid::filterByCellValue(const QModelIndex &cell)
{
    TTable *t = table();
    const QString field = fieldNameOf(cell.column());
    if (!t || !cell.isValid() || field.isEmpty())
        return;
    // Joining with currentFilter narrows what is shown. For example, with "City is X" applied, a
    // cell whose Name is Y gives "(City is X) and (Name is Y)", which is then joined with the grid
    // filter.
    const TGridFilter condition = equalsCondition(field, cell.data(Qt::EditRole));
    setGridDBFilterEx(JoinFilterParts({currentFilter(), condition}), false, false);
}

void TscxGrid::setColumnFilterValue(int column, const QString &value)
{
    // Works on a copy, so m_columnFilter changes only after columnFilter has built the filter
    // without throwing. An empty value removes the column's entry, and column filtering stays
    // active exactly while any value remains.
    std::map<int, QString> values = m_columnFilter;
    if (value.isEmpty())
        values.erase(column);
    else
        values[column] = value;
    const TGridFilter filter = columnFilter(values, !values.empty());
    m_columnFilter = std::move(values);
    m_columnFilterActive = !m_columnFilter.empty();
    gridFilterChanged(filter);
}

void TscxGrid::applyColumnFilter()
{
    gridFilterChanged(columnFilter(m_columnFilter, m_columnFilterActive));
}

void TscxGrid::filterRowEdited(int column, const QString &value)
{
    try {
        // The edited column's condition is first built alone. When that throws EDatabaseError, the
        // message is shown at the column and the stored values stay as they were.
        columnFilter({{column, value}}, true);
    } catch (const EDatabaseError &refused) {
        m_filterHeader->showRefused(column, refused.message());
        return;
    }
    setColumnFilterValue(column, value);
}

// Text fields get a contains condition and other fields an equality condition. The std::map keeps
// the parts in column order. When the filter is inactive or there is no table, the result is
// empty.
TGridFilter TscxGrid::columnFilter(const std::map<int, QString> &values, bool active) const
{
    const TTable *t = table();
    std::vector<TGridFilter> parts;
    if (active && t)
        for (const auto &[column, value] : values) {
            const QString field = fieldNameOf(column);
            parts.push_back(HoldsText(t->fieldByName(field).kind())
                                ? containsCondition(field, value)
                                : equalsCondition(field, value));
        }
    return JoinFilterParts(parts);
}

void TscxGrid::gridFilterChanged(const TGridFilter &gridFilter)
{
    TTable *t = table();
    if (!t)
        return;
    GridFilter = gridFilter;
    m_filterHeader->showFilter(m_columnFilter, m_columnFilterActive);
    // Unlike setGridDBFilterEx without toggle, this keeps the base filter while it is active.
    const TGridFilter combined =
        JoinFilterParts({gridFilter, BaseFilterActive ? BaseFilter : TGridFilter()});
    lockCurrentView();
    // The first record left becomes the current one, and the window hears of it even when it
    // stands in the row the old current record had.
    m_currentKey.clear();
    forgetFocusedRow();
    try {
        // On failure the view is unlocked before the exception goes on, and no status is sent.
        setTableFilter(*t, combined);
    } catch (...) {
        unLockCurrentView();
        throw;
    }
    unLockCurrentView();
    MessageText = FilterStatusText(combined);
    SendAppMessage(GetActiveWorkFormHandle(), WM_FILTERSTATUS, MessageText, QString());
    PostAppMessage(MainForm(), WM_UPDATENAVIGATOR);
}

void TscxGrid::setColumnLock(bool locked)
{
    m_gridIsLocked = locked;
    // A locked grid cannot have its columns moved or resized.
    horizontalHeader()->setSectionsMovable(!locked);
    applyResizeModes();
}

void TscxGrid::setFillColumn(int column)
{
    m_fillColumn = column;
    applyResizeModes();
}

void TscxGrid::applyResizeModes()
{
    QHeaderView &header = *horizontalHeader();
    // The mode for every section overwrites the fill column's stretch, so this is run again
    // whenever the lock changes. A fill column of -1 or one out of range stretches nothing.
    header.setSectionResizeMode(m_gridIsLocked ? QHeaderView::Fixed : QHeaderView::Interactive);
    if (m_fillColumn >= 0 && m_fillColumn < header.count())
        header.setSectionResizeMode(m_fillColumn, QHeaderView::Stretch);
}

void TscxGrid::setCaseInsensitive(bool caseInsensitive)
{
    m_caseInsensitiveFiltering = caseInsensitive;
    // Changing case sensitivity rebuilds the column filter only when values exist.
    if (!m_columnFilter.empty())
        applyColumnFilter();
}

bool TscxGrid::gridMode() const
{
    const TTable *t = table();
    // No table also counts as grid mode.
    return !t || !t->fetchAll();
}

void TscxGrid::loadAllRecords()
{
    TTable *t = table();
    if (!t)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The window's per-record work must not run for every record loaded.
    const auto afterScroll = std::exchange(t->AfterScroll, nullptr);
    // Painting is held back while every record is fetched.
    beginUpdate();
    const auto finish = [&] {
        endUpdate();
        t->AfterScroll = afterScroll;
        QApplication::restoreOverrideCursor();
    };
    try {
        t->setFetchAll(true);
        horizontalHeader()->setSortIndicatorShown(true);
    } catch (...) {
        finish();
        throw;
    }
    finish();
}

void TscxGrid::scxLoadAllRecords()
{
    loadAllRecords();
}

void TscxGrid::scxUnLoadAllRecords()
{
    TTable *t = table();
    if (!t)
        return;
    // The sort indicator is cleared before the table stops fetching everything.
    horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    horizontalHeader()->setSortIndicatorShown(false);
    t->setFetchAll(false);
}

void TscxGrid::lockCurrentView()
{
    TDataSet *data = dataSet();
    // Calls are not counted: while m_updateMode is set, further locks do nothing, and a single
    // unlock releases. Without an active dataset nothing is locked.
    if (m_updateMode || !data || !data->active())
        return;
    beginUpdate();
    data->disableControls();
    m_updateMode = true;
    m_currentKey.clear();
    // Stores the current record's value of each ";"-separated key field, in order. With no key
    // field names or an empty dataset, the key stays empty, and unlocking goes to the first
    // record.
    if (!keyFieldNames().isEmpty() && !data->isEmpty())
        for (const QString &name : keyFieldNames().split(u';'))
            m_currentKey.append(data->fieldByName(name).value());
}

void TscxGrid::unLockCurrentView()
{
    if (!m_updateMode)
        return;
    // A dataset closed meanwhile still gets its controls and the view its painting back.
    TDataSet *data = dataSet();
    try {
        if (data && data->active()) {
            // An empty key means the first record; otherwise the stored values are located by the
            // same key fields.
            if (m_currentKey.isEmpty())
                data->first();
            else
                data->locate(keyFieldNames(), m_currentKey);
        }
    } catch (const EDatabaseError &) {
        // The record is gone or cannot be read: the view stays where the dataset is.
    }
    endUpdate();
    if (data)
        data->enableControls();
    m_updateMode = false;
    focusCurrentRecord();
}

// Tables refresh in place, while queries are closed and opened again to run anew; any other
// dataset is only locked and unlocked. The lock's stored key keeps the same record current.
void TscxGrid::refreshCurrentView()
{
    TDataSet *data = dataSet();
    lockCurrentView();
    if (data && data->active()) {
        if (qobject_cast<TTable *>(data)) {
            data->refresh();
        } else if (qobject_cast<TQuery *>(data)) {
            data->close();
            data->open();
        }
    }
    unLockCurrentView();
}

void TscxGrid::focusCurrentRecord()
{
    TDataSet *data = dataSet();
    if (!model() || !data || !data->active() || data->isEmpty())
        return;
    // recNo is 1-based and rows are 0-based. The current column is kept, or column 0 when no cell
    // is current.
    const QModelIndex cell =
        model()->index(data->recNo() - 1, std::max(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(
        cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(cell);
}

TGridLayout TscxGrid::currentLayout() const
{
    TGridLayout layout;
    const QHeaderView &header = *horizontalHeader();
    for (int column = 0; column < header.count(); ++column) {
        TGridLayout::Column stored;
        stored.Name = fieldNameOf(column);
        // Position is the visual index, and a sort order is stored only for the column bearing the
        // shown indicator.
        stored.Position = header.visualIndex(column);
        stored.Width = header.sectionSize(column);
        stored.Visible = !header.isSectionHidden(column);
        if (header.isSortIndicatorShown() && header.sortIndicatorSection() == column)
            stored.SortOrder = header.sortIndicatorOrder() == Qt::AscendingOrder
                                   ? TGridLayout::TSortOrder::Ascending
                                   : TGridLayout::TSortOrder::Descending;
        layout.Columns.push_back(stored);
    }
    layout.LockGrid = m_gridIsLocked;
    layout.CaseInsensitive = m_caseInsensitiveFiltering;
    return layout;
}

void TscxGrid::applyLayout(const TGridLayout &layout)
{
    QHeaderView &header = *horizontalHeader();
    std::vector<std::pair<int, int>> placed;  // stored position, column
    // The indicator is cleared first, so columns that the layout does not name lose any sort but
    // keep their size.
    header.setSortIndicator(-1, Qt::AscendingOrder);
    for (int column = 0; column < header.count(); ++column) {
        const TGridLayout::Column *stored = layout.column(fieldNameOf(column));
        if (!stored)
            continue;
        // A stored width of zero or less keeps the current width.
        if (stored->Width > 0)
            header.resizeSection(column, stored->Width);
        header.setSectionHidden(column, !stored->Visible);
        if (stored->SortOrder != TGridLayout::TSortOrder::None)
            header.setSortIndicator(column, stored->SortOrder == TGridLayout::TSortOrder::Ascending
                                                ? Qt::AscendingOrder
                                                : Qt::DescendingOrder);
        placed.emplace_back(stored->Position, column);
    }
    // Named columns move to visual places 0, 1, … in the order of their stored positions, so gaps
    // close up and unnamed columns end up behind. For example, B stored at 1 and A at 3 become
    // visual 0 and 1.
    std::sort(placed.begin(), placed.end());
    for (int visual = 0; visual < int(placed.size()); ++visual)
        header.moveSection(header.visualIndex(placed[size_t(visual)].second), visual);
    setColumnLock(layout.LockGrid);
    setCaseInsensitive(layout.CaseInsensitive);
}

bool TscxGrid::gStoreToIniFile(const QString &iniFileName, const QString &viewName,
                               QString &error) const
{
    return StoreGridLayout(iniFileName, viewName, currentLayout(), error);
}

void TscxGrid::gRestoreFromIniFile(const QString &iniFileName, const QString &viewName)
{
    const TGridLayout layout = LoadGridLayout(iniFileName, viewName);
    // A layout with no stored columns leaves the grid unchanged.
    if (!layout.Columns.empty())
        applyLayout(layout);
}

void TscxGrid::resetColumnDefaults()
{
    // Works only after prepareActiveView has kept a default layout. The header-click handler then
    // gets the column that now stands first, as after a click.
    if (!m_defaultLayout)
        return;
    applyLayout(ResetGridLayout(*m_defaultLayout));
    if (OnColumnHeaderClick && horizontalHeader()->count() > 0)
        OnColumnHeaderClick(horizontalHeader()->logicalIndex(0));
}

void TscxGrid::exportGrid(TGridExportFormat format)
{
    const TGridExportFile file = GridExportFile(format);
    const QString chosen = ChooseExportFile ? ChooseExportFile(file) : QString();
    if (chosen.isEmpty())
        return;
    // The written path may differ from the chosen one, so existence is checked on it. Any answer
    // but Yes cancels the export.
    const QString path = file.writtenPath(chosen);
    if (QFileInfo::exists(path) &&
        ShowConfirmBox(_("Replace the file?"), Format(_("%s already exists."), {path}), false) !=
            mrYes)
        return;
    QString error;
    if (!ExportGrid(*this, format, path, error))
        ShowErrorBox(_("The grid cannot be exported."), error, true);
}

void TscxGrid::gridKeyPress(QChar key)
{
    const TDataSet *data = dataSet();
    // The search runs only when the dataset's class is exactly TTable or TMemTable, since
    // metaobjects are compared, not inheritance. The search column is the first visible column.
    if (!data || (data->metaObject() != &TTable::staticMetaObject &&
                  data->metaObject() != &TMemTable::staticMetaObject))
        return;
    TTable &t = *table();
    const QString column = fieldNameOf(horizontalHeader()->logicalIndex(0));
    if (!t.active() || t.indexName().isEmpty() || column.isEmpty())
        return;
    const auto &indexes = t.definition().Indexes;
    const auto index = std::find_if(indexes.begin(), indexes.end(), [&](const TIndexDef &def) {
        return def.Name == t.indexName();
    });
    if (index == indexes.end() || index->Fields.empty())
        return;
    // When m_firstKey is set and the current index has two or more fields, the typed key fills the
    // second field and m_firstKey the first; otherwise it fills the first. The index field's kind
    // decides which characters are accepted.
    const size_t keyField = m_firstKey && index->Fields.size() >= 2 ? 1 : 0;
    const TSearchKeyKind indexKind =
        SearchKindOf(t.fieldByName(index->Fields[keyField].Field).kind());
    const TSearchKeyKind columnKind = SearchKindOf(t.fieldByName(column).kind());

    TableSearchTarget target(t, column, indexKind, keyField == 1 ? m_firstKey : std::nullopt);
    // Painting is held back during the seeks and released even on an exception.
    beginUpdate();
    bool searched = false;
    try {
        searched = m_search.type(key, indexKind, columnKind, target);
    } catch (...) {
        endUpdate();
        throw;
    }
    endUpdate();
    if (!searched)
        return;
    if (m_search.refused())
        QApplication::beep();
    showSearchStatus();
    // The window's per-record callback runs once, for the record the search ends on.
    if (t.AfterScroll)
        t.AfterScroll(t);
    focusCurrentRecord();
}

void TscxGrid::showSearchStatus()
{
    const QString &key = m_search.searchKey();
    MessageText = key.isEmpty() ? QString() : CaptionedText(_("Search by"), key);
    PostAppMessage(GetActiveWorkFormHandle(), WM_SEARCHSTATUS, MessageText, QString());
}

void TscxGrid::endSearch()
{
    m_search.clear();
    showSearchStatus();
}

void TscxGrid::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter acts like a double-click on the current cell and is not passed on to the view.
            emit doubleClicked(currentIndex());
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_End:
        case Qt::Key_Home:
        case Qt::Key_Left:
        case Qt::Key_Up:
        case Qt::Key_Right:
        case Qt::Key_Down:
            // Navigation keys end the search and then move as usual.
            endSearch();
            break;
        case Qt::Key_Backspace:
            gridKeyPress(BackspaceKey);
            return;
        default:
            // Backspace and printable ASCII characters go to the search and are not passed on; all
            // other keys reach the view.
            if (event->text().size() == 1 && event->text()[0].unicode() >= 32 &&
                event->text()[0].unicode() <= 127) {
                gridKeyPress(event->text()[0]);
                return;
            }
    }
    TGridView::keyPressEvent(event);
}

void TscxGrid::mousePressEvent(QMouseEvent *event)
{
    endSearch();
    TGridView::mousePressEvent(event);
}

void TscxGrid::focusOutEvent(QFocusEvent *event)
{
    endSearch();
    TGridView::focusOutEvent(event);
}

void TscxGrid::contextMenuEvent(QContextMenuEvent *event)
{
    // Keeps the cell under the pointer for Filter by Field Value. Over no cell it is invalid, and
    // filterByCellValue then does nothing.
    m_menuCell = indexAt(event->pos());
    m_popMenu->exec(event->globalPos());
}

}  // namespace qv
