/*
 * Turns a TGridLayout into IniFile entries and back. The view's section holds the two switches and
 * the comma-joined column names, and each column has its own section named after the view and the
 * column. Booleans and sort orders are written as quoted words, and reading strips the quotes.
 * ResetGridLayout writes a layout into a memory buffer, passes the text through
 * ResetGridLayoutText and reads the result back.
 */
#include "framework/widgets/grid/TGridLayout.h"

#include "framework/core/FileRoutines.h"
#include "framework/core/IniFile.h"

#include <QBuffer>

namespace qv {

namespace {

const QString GroupByBoxKey = QStringLiteral("GroupByBox");
const QString LockGridKey = QStringLiteral("LockGrid");
const QString CaseInsensitiveKey = QStringLiteral("CaseInsensitive");
const QString ColumnsKey = QStringLiteral("Columns");
const QString IndexKey = QStringLiteral("Index");
const QString WidthKey = QStringLiteral("Width");
const QString VisibleKey = QStringLiteral("Visible");
const QString SortOrderKey = QStringLiteral("SortOrder");
const QString GroupIndexKey = QStringLiteral("GroupIndex");

// Indexed by the TSortOrder value, so None, Ascending and Descending must stay as 0, 1 and 2.
const char *const SortOrderNames[] = {"soNone", "soAscending", "soDescending"};

QString Quoted(const QString &text)
{
    return u'"' + text + u'"';
}

QString Unquoted(QString text)
{
    // Only a matching pair is stripped, so "\"True\"" becomes True, while a single leading quote
    // stays.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"'))
        text = text.mid(1, text.size() - 2);
    return text;
}

QString BoolText(bool value)
{
    return Quoted(value ? QStringLiteral("True") : QStringLiteral("False"));
}

bool ReadBoolText(const IniFile &ini, const QString &section, const QString &key, bool fallback)
{
    const QString text = Unquoted(ini.readString(section, key, QString()));
    // Missing or empty text gives the fallback; any word other than True, in any case, reads as
    // false.
    return text.isEmpty() ? fallback : text.compare(u"True", Qt::CaseInsensitive) == 0;
}

QString ColumnSection(const QString &viewName, const QString &column)
{
    return viewName + u'/' + column;
}

TGridLayout::TSortOrder ReadSortOrder(const QString &text)
{
    // An unknown name reads as None.
    for (int order = 0; order < 3; ++order)
        if (text == QLatin1String(SortOrderNames[order]))
            return TGridLayout::TSortOrder(order);
    return TGridLayout::TSortOrder::None;
}

}  // namespace

const TGridLayout::Column *TGridLayout::column(const QString &name) const
{
    for (const Column &column : Columns)
        if (column.Name == name)
            return &column;
    return nullptr;
}

void WriteGridLayout(IniFile &ini, const QString &viewName, const TGridLayout &layout)
{
    QStringList names;
    for (const auto &column : layout.Columns) names.append(column.Name);
    // The layout has no grouping, so the group box is always written off and each GroupIndex as
    // -1.
    ini.writeString(viewName, GroupByBoxKey, BoolText(false));
    // The list order is the stored column order; each column's displayed position is stored
    // separately as Index.
    ini.writeString(viewName, ColumnsKey, names.join(u','));
    ini.writeString(viewName, LockGridKey, BoolText(layout.LockGrid));
    ini.writeString(viewName, CaseInsensitiveKey, BoolText(layout.CaseInsensitive));
    for (const auto &column : layout.Columns) {
        const QString section = ColumnSection(viewName, column.Name);
        ini.writeInteger(section, IndexKey, column.Position);
        ini.writeInteger(section, WidthKey, column.Width);
        ini.writeString(section, VisibleKey, BoolText(column.Visible));
        ini.writeString(section, SortOrderKey,
                        Quoted(QLatin1String(SortOrderNames[int(column.SortOrder)])));
        ini.writeInteger(section, GroupIndexKey, -1);
    }
}

TGridLayout ReadGridLayout(const IniFile &ini, const QString &viewName)
{
    TGridLayout layout;
    layout.LockGrid = ReadBoolText(ini, viewName, LockGridKey, false);
    layout.CaseInsensitive = ReadBoolText(ini, viewName, CaseInsensitiveKey, false);
    const QString names = ini.readString(viewName, ColumnsKey, QString());
    // SkipEmptyParts makes an absent key give no columns, and "A,,B" gives only A and B.
    for (const QString &name : names.split(u',', Qt::SkipEmptyParts)) {
        const QString section = ColumnSection(viewName, name);
        TGridLayout::Column column;
        column.Name = name;
        // Missing values read as position 0, width 0 and visible.
        column.Position = ini.readInteger(section, IndexKey, 0);
        column.Width = ini.readInteger(section, WidthKey, 0);
        column.Visible = ReadBoolText(ini, section, VisibleKey, true);
        column.SortOrder = ReadSortOrder(Unquoted(ini.readString(section, SortOrderKey, {})));
        layout.Columns.push_back(column);
    }
    return layout;
}

bool StoreGridLayout(const QString &path, const QString &viewName, const TGridLayout &layout,
                     QString &error)
{
    IniFile ini(path);
    // Only this view's keys are written; save reports any failure through error.
    WriteGridLayout(ini, viewName, layout);
    return ini.save(error);
}

TGridLayout LoadGridLayout(const QString &path, const QString &viewName)
{
    return ReadGridLayout(IniFile(path), viewName);
}

TGridLayout ResetGridLayout(const TGridLayout &layout)
{
    // Any name works here, since nothing is kept past this call.
    const QString viewName = QStringLiteral("Grid");
    IniFile stored;
    WriteGridLayout(stored, viewName, layout);
    QByteArray text;
    QBuffer written(&text);
    written.open(QIODevice::WriteOnly);
    // The reset edits the written text, so the layout goes out as text and is read back from it.
    stored.save(written);
    written.close();
    QByteArray resetText = ResetGridLayoutText(text);
    QBuffer reset(&resetText);
    reset.open(QIODevice::ReadOnly);
    IniFile ini;
    ini.load(reset);
    return ReadGridLayout(ini, viewName);
}

}  // namespace qv
