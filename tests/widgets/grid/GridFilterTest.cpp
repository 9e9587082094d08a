#include "framework/core/DateTime.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/DatabaseError.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/language/FormTranslation.h"
#include "tests/widgets/grid/GridTest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

#include <set>

namespace qv {
namespace {

class GridFilterTest : public test::GridTest {
protected:
    // The box of the header's filter row over the field's column.
    QLineEdit *filterBox(TscxGrid &grid, const char *field)
    {
        return grid.horizontalHeader()->findChild<QLineEdit *>(
            QStringLiteral("edFilter%1").arg(fieldIndex(field)));
    }

    // Types over what the box holds, one key event a character as a keyboard gives them.
    static void typeInto(QLineEdit &box, const QString &text, bool enter = true)
    {
        box.setFocus();
        box.selectAll();
        QTest::keyClick(&box, Qt::Key_Delete);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(&box, &press);
        }
        if (enter)
            QTest::keyClick(&box, Qt::Key_Return);
    }

    static bool marked(const QLineEdit &box) { return box.property("filtered").toBool(); }
};

// Standard items: LabelNo 1-10 with categories 1 2 1 2 1 3 2 3 1 3, and 11 "O'Brien" in 4.
TEST_P(GridFilterTest, BaseAndColumnFiltersStayApartAndEachPartKeepsItsMeaning)
{
    table->setFilter(QStringLiteral("\"Category\" = 1 or \"Category\" = 3"));
    table->setFiltered(true);
    auto grid = newGrid();
    EXPECT_EQ(grid->BaseFilter.Condition, table->filterCondition());

    // Without parentheses the base part's "or" would let every item of category 3 through.
    grid->setColumnFilterValue(fieldIndex("Description"), QStringLiteral("nut"));
    EXPECT_EQ(shownLabels(), std::vector<int>{6});
    EXPECT_EQ(table->filter(), QStringLiteral("(%1) and (\"Category\" = 1 or \"Category\" = 3)")
                                   .arg(db().containsCondition(
                                       table->fieldByName("Description").definition(), false)));
    EXPECT_EQ(table->filterCondition().Values, QVariantList{QStringLiteral("nut")});

    grid->toggleGridDBFilter();
    EXPECT_FALSE(grid->BaseFilterActive);
    EXPECT_EQ(shownLabels(), std::vector<int>{6});
    grid->setColumnFilterValue(fieldIndex("Description"), QString());
    EXPECT_EQ(shownLabels().size(), 11u);
    grid->toggleGridDBFilter();
    EXPECT_EQ(shownLabels(), (std::vector<int>{1, 3, 5, 6, 8, 9, 10}));
}

// The status tells the filter in words, naming each column by its caption, in the user's language.
TEST_P(GridFilterTest, TheFilterStatusReadsAsWordsInTheUsersLanguage)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    auto grid = newGrid();
    grid->model()->setHeaderData(fieldIndex("Description"), Qt::Horizontal, QStringLiteral("Item"));
    struct Case {
        int language;
        const char *contains;
        const char *containsAndEquals;
        const char *empty;
    };
    const Case cases[] = {
        {1, "Filtered by: Item contains \"de\"",
         "Filtered by: (Item contains \"de\") and (Category is \"3\")",
         "Filtered by: Weight is empty"},
        {2, "Filtré par\u00a0: Item contient «\u00a0de\u00a0»",
         "Filtré par\u00a0: (Item contient «\u00a0de\u00a0») et (Category est «\u00a03\u00a0»)",
         "Filtré par\u00a0: Weight est vide"},
    };
    for (const Case &c : cases) {
        AppSystemSettings.Language = c.language;
        SetLanguage();
        grid->setColumnFilterValue(fieldIndex("Description"), QStringLiteral("de"));
        EXPECT_EQ(MessageText, QString::fromUtf8(c.contains));
        grid->setColumnFilterValue(fieldIndex("Category"), QStringLiteral("3"));
        EXPECT_EQ(MessageText, QString::fromUtf8(c.containsAndEquals));
        grid->popMenuClick(TscxGrid::RemoveFilterTag);
        ASSERT_TRUE(table->locate(QStringLiteral("LabelNo"), {11}));
        grid->filterByCellValue(grid->model()->index(table->recNo() - 1, fieldIndex("Weight")));
        EXPECT_EQ(MessageText, QString::fromUtf8(c.empty));
        grid->popMenuClick(TscxGrid::RemoveFilterTag);
    }
    AppSystemSettings.Language = 1;
    SetLanguage();
}

TEST_P(GridFilterTest, FilterByCellValueAddsAConditionAndRemoveFilterClearsEverything)
{
    table->setFilter(QStringLiteral("\"Category\" <> 2"));
    table->setFiltered(true);
    auto grid = newGrid();
    const auto cellOf = [&](int labelNo, const char *field) {
        EXPECT_TRUE(table->locate(QStringLiteral("LabelNo"), {labelNo}));
        return grid->model()->index(table->recNo() - 1, fieldIndex(field));
    };

    grid->filterByCellValue(cellOf(11, "Description"));
    EXPECT_EQ(table->filter(), QStringLiteral("(\"Category\" <> 2) and (\"Description\" = ?)"));
    EXPECT_EQ(shownLabels(), std::vector<int>{11});
    EXPECT_EQ(MessageText,
              QStringLiteral("Filtered by: (\"Category\" <> 2) and (Description is \"O'Brien\")"));

    grid->popMenuClick(TscxGrid::RemoveFilterTag);
    EXPECT_TRUE(table->filter().isEmpty());
    EXPECT_FALSE(grid->BaseFilterActive);
    EXPECT_TRUE(MessageText.isEmpty());
    EXPECT_EQ(shownLabels().size(), 11u);

    grid->filterByCellValue(cellOf(3, "Category"));
    EXPECT_EQ(shownLabels(), (std::vector<int>{1, 3, 5, 9}));
}

TEST_P(GridFilterTest, CaseInsensitiveFilteringComparesTextsWithoutCase)
{
    auto grid = newGrid();
    grid->setColumnFilterValue(fieldIndex("ItemCode"), QStringLiteral("b2"));
    EXPECT_TRUE(shownLabels().empty());
    grid->popMenuClick(TscxGrid::CaseInsensitiveTag);
    EXPECT_EQ(shownLabels(), (std::vector<int>{5, 7}));
    grid->popMenuClick(TscxGrid::ColumnFilteringTag);
    EXPECT_EQ(shownLabels().size(), 11u);
    grid->popMenuClick(TscxGrid::ColumnFilteringTag);
    EXPECT_EQ(shownLabels(), (std::vector<int>{5, 7}));
}

// Case folds by the ICU rules of the collations on both engines (SQL lower() folds only ASCII on
// SQLite); a value holding a quote or a NUL character is a value, never SQL.
TEST_P(GridFilterTest, ColumnFilterFoldsCaseAsTheCollationsDoOnBothEngines)
{
    insert({{"y", "CRÈME BRÛLÉE", 4}});
    table->refresh();
    auto grid = newGrid();
    grid->popMenuClick(TscxGrid::CaseInsensitiveTag);
    const struct {
        const char *field;
        QString typed;
        std::vector<int> shown;
    } cases[] = {
        {"Description", QStringLiteral("crème brûlée"), {12}},
        {"Description", QStringLiteral("o'brien"), {11}},
        {"Description", QStringLiteral("O'Brien") + QChar(0), {11}},
        {"Description", QStringLiteral("?"), {}},
        {"ItemCode", QStringLiteral("b2"), {5, 7}},
        {"Category", QStringLiteral("4"), {11, 12}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        grid->setColumnFilterValue(fieldIndex(c.field), c.typed);
        EXPECT_EQ(shownLabels(), c.shown);
        grid->setColumnFilterValue(fieldIndex(c.field), QString());
    }

    // A value the field cannot hold is refused and the filter stays as it was.
    grid->setColumnFilterValue(fieldIndex("Category"), QStringLiteral("4"));
    EXPECT_THROW(grid->setColumnFilterValue(fieldIndex("Category"), QStringLiteral("four")),
                 EDatabaseError);
    EXPECT_EQ(grid->columnFilterValue(fieldIndex("Category")), QStringLiteral("4"));
    EXPECT_EQ(shownLabels(), (std::vector<int>{11, 12}));
}

// The cell's value is compared as the field's type, so amounts, numbers, dates and Booleans
// find their records on both engines; an empty cell finds the records where the field is empty.
TEST_P(GridFilterTest, FilterByFieldValueComparesAValueAsItsFieldsType)
{
    for (const int labelNo : {2, 4}) {
        ASSERT_TRUE(table->locate(QStringLiteral("LabelNo"), {labelNo}));
        table->edit();
        table->fieldByName("Price").setAsCurrency(Currency::fromRaw(15000));
        table->fieldByName("Weight").setAsFloat(0.1);
        table->fieldByName("Stamp").setAsDateTime(EncodeDate(2024, 2, 29) +
                                                  EncodeTime(13, 45, 30, 500));
        table->fieldByName("InStock").setAsBoolean(false);
        table->post();
    }
    auto grid = newGrid();
    const auto cellOf = [&](int labelNo, const char *field) {
        EXPECT_TRUE(table->locate(QStringLiteral("LabelNo"), {labelNo}));
        return grid->model()->index(table->recNo() - 1, fieldIndex(field));
    };
    for (const char *field : {"Price", "Weight", "Stamp", "InStock", "Category"}) {
        SCOPED_TRACE(field);
        grid->filterByCellValue(cellOf(4, field));
        EXPECT_EQ(shownLabels(), (std::string(field) == "Category" ? std::vector<int>{2, 4, 7}
                                                                   : std::vector<int>{2, 4}));
        grid->popMenuClick(TscxGrid::RemoveFilterTag);
    }
    grid->filterByCellValue(cellOf(1, "Price"));
    EXPECT_EQ(shownLabels(), (std::vector<int>{1, 3, 5, 6, 7, 8, 9, 10, 11}));
}

// The row under the column headers: a text column keeps the rows holding what is typed, without
// regard to case and accents when the grid filters so; a wildcard typed is a character sought.
TEST_P(GridFilterTest, TheFilterRowKeepsTheRowsHoldingWhatIsTyped)
{
    insert({{"y", "CRÈME BRÛLÉE", 4}, {"z", "Salt 50% off", 4}, {"w", "Salt 500 off", 4}});
    table->refresh();
    auto grid = newGrid();
    grid->show();
    QLineEdit *box = filterBox(*grid, "Description");
    ASSERT_NE(box, nullptr);
    const QHeaderView &header = *grid->horizontalHeader();
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->geometry().left(), header.sectionViewportPosition(fieldIndex("Description")));
    EXPECT_EQ(box->width(), header.sectionSize(fieldIndex("Description")));
    EXPECT_GE(box->geometry().top(), header.viewport()->geometry().bottom())
        << "under the captions";

    const struct {
        bool caseInsensitive;
        const char16_t *typed;
        std::vector<int> shown;
    } cases[] = {
        {true, u"brûlée", {12}},   {true, u"BRULEE", {12}}, {true, u"dge", {1, 2, 4}},
        {true, u"o'b", {11}},      {true, u"50%", {13}},    {true, u"%", {13}},
        {true, u"_", {}},          {false, u"brûlée", {}},  {false, u"BRÛLÉE", {12}},
        {false, u"idget", {1, 4}},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf16(c.typed);
        SCOPED_TRACE(typed.toStdString());
        grid->setCaseInsensitive(c.caseInsensitive);
        typeInto(*box, typed);
        EXPECT_EQ(shownLabels(), c.shown);
        EXPECT_EQ(grid->columnFilterValue(fieldIndex("Description")), typed);
        EXPECT_TRUE(MessageText.startsWith(QStringLiteral("Filtered by: ")))
            << qPrintable(MessageText);
        EXPECT_TRUE(marked(*box));
        EXPECT_FALSE(marked(*filterBox(*grid, "ItemCode")));

        typeInto(*box, QString());
        EXPECT_EQ(shownLabels().size(), 14u);
        EXPECT_TRUE(MessageText.isEmpty());
        EXPECT_FALSE(marked(*box));
    }

    // A pause in typing applies the value too.
    grid->setCaseInsensitive(true);
    typeInto(*box, QStringLiteral("wash"), false);
    QTRY_COMPARE(shownLabels(), std::vector<int>{8});

    // A grid going away with a value typed in its focused box takes it nowhere.
    QApplication::setActiveWindow(grid.get());
    typeInto(*box, QStringLiteral("gad"), false);
    ASSERT_TRUE(box->hasFocus());
    grid.reset();
    EXPECT_EQ(shownLabels(), std::vector<int>{8});
}

// The row shows the column filter in force, whichever road set it, and marks it only while it
// filters; a value the field cannot hold is refused in the box and the filter stays.
TEST_P(GridFilterTest, TheFilterRowShowsTheFilterInForceAndRefusesWhatAFieldCannotHold)
{
    auto grid = newGrid();
    grid->show();
    QLineEdit *category = filterBox(*grid, "Category");
    QLineEdit *description = filterBox(*grid, "Description");
    ASSERT_NE(category, nullptr);
    ASSERT_NE(description, nullptr);
    const QColor plain = description->palette().color(QPalette::Base);

    grid->setColumnFilterValue(fieldIndex("Category"), QStringLiteral("3"));
    EXPECT_EQ(category->text(), QStringLiteral("3"));
    EXPECT_TRUE(marked(*category));
    EXPECT_NE(category->palette().color(QPalette::Base), plain);
    EXPECT_EQ(shownLabels(), (std::vector<int>{6, 8, 10}));

    typeInto(*category, QStringLiteral("three"));
    EXPECT_EQ(shownLabels(), (std::vector<int>{6, 8, 10}));
    EXPECT_EQ(grid->columnFilterValue(fieldIndex("Category")), QStringLiteral("3"));
    EXPECT_TRUE(category->property("refused").toBool());
    EXPECT_FALSE(category->toolTip().isEmpty());
    typeInto(*category, QStringLiteral("1"));
    EXPECT_FALSE(category->property("refused").toBool());
    EXPECT_EQ(shownLabels(), (std::vector<int>{1, 3, 5, 9}));

    grid->popMenuClick(TscxGrid::ColumnFilteringTag);
    EXPECT_EQ(shownLabels().size(), 11u);
    EXPECT_FALSE(marked(*category)) << "kept, but not filtering";
    EXPECT_EQ(category->palette().color(QPalette::Base), plain);
    grid->popMenuClick(TscxGrid::ColumnFilteringTag);
    EXPECT_TRUE(marked(*category));

    grid->popMenuClick(TscxGrid::RemoveFilterTag);
    EXPECT_EQ(shownLabels().size(), 11u);
    EXPECT_TRUE(category->text().isEmpty());
    EXPECT_FALSE(marked(*category));
}

TEST_P(GridFilterTest, TypingSearchesTheIndexOfTheFirstColumn)
{
    table->setIndexName(QStringLiteral("Item Code"));
    auto grid = newGrid();
    grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(1), 0);
    const struct {
        const char *typed;
        const char *searchKey;
        int labelNo;
    } steps[] = {{"b", "B", 1}, {"2", "B2", 5}, {"x", "B2", 5}, {"\b", "B", 1}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed);
        grid->gridKeyPress(step.typed[0] == '\b' ? BackspaceKey : QChar(step.typed[0]));
        EXPECT_EQ(grid->searchKey(), QLatin1String(step.searchKey));
        EXPECT_EQ(labelNo(*table), step.labelNo);
        EXPECT_EQ(grid->currentIndex().row(), table->recNo() - 1);
        EXPECT_EQ(MessageText, QStringLiteral("Search by: ") + QLatin1String(step.searchKey));
    }
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(grid.get(), &pageDown);
    EXPECT_TRUE(grid->searchKey().isEmpty());
    EXPECT_TRUE(MessageText.isEmpty());

    // Category order: 9 1 5 3 | 4 2 7 | 6 10 8 | 11; a numeric index takes digits only, and a
    // digit no key can continue is dropped. The largest key is read where it is: a key found
    // takes the table to its record alone.
    table->setIndexName(QStringLiteral("Category"));
    grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(3), 0);
    std::set<int> visited;
    table->AfterScroll = [&](TDataSet &dataSet) { visited.insert(labelNo(dataSet)); };
    grid->gridKeyPress(u'3');
    table->AfterScroll = nullptr;
    EXPECT_EQ(visited, std::set<int>{6});
    for (const QChar key : QStringLiteral("a9")) grid->gridKeyPress(key);
    EXPECT_EQ(grid->searchKey(), QStringLiteral("3"));
    EXPECT_EQ(labelNo(*table), 6);

    // The primary order has no index to search.
    table->setIndexName(QString());
    grid->gridKeyPress(u'1');
    EXPECT_EQ(grid->searchKey(), QStringLiteral("3"));
    EXPECT_EQ(labelNo(*table), 6);
}

// The index orders texts without regard to accents, so "Crème" stands among the keys beginning
// with CRE: taking it for a key that does not begin so would leave "Crepe" out of reach. Likewise
// "Straße" begins with STRASS.
TEST_P(GridFilterTest, TypingReachesKeysPastOnesWithAccentedLetters)
{
    insert({{"e1", "Éclair", 5},
            {"e2", "Eggs", 5},
            {"c1", "Crème", 5},
            {"c2", "Crepe", 5},
            {"s1", "Straße", 5}});
    table->refresh();
    table->setIndexName(QStringLiteral("Description"));
    auto grid = newGrid();
    grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(2), 0);
    const struct {
        const char *typed;
        const char *searchKey;
        int labelNo;
    } cases[] = {{"e", "E", 12},       {"eg", "EG", 13}, {"cre", "CRE", 14},
                 {"crep", "CREP", 15}, {"st", "ST", 16}, {"strass", "STRASS", 16}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        QKeyEvent home(QEvent::KeyPress, Qt::Key_Home, Qt::NoModifier);
        QApplication::sendEvent(grid.get(), &home);
        for (const char *key = c.typed; *key; ++key) grid->gridKeyPress(QChar(*key));
        EXPECT_EQ(grid->searchKey(), QLatin1String(c.searchKey));
        EXPECT_EQ(labelNo(*table), c.labelNo);
    }
}

// A letter beyond ASCII starts no search of any kind, not even the view's own search by the
// shown texts, which would move to another record (the windows' grids edit nothing in place).
TEST_P(GridFilterTest, AnAccentedLetterTypedInTheGridMovesNothing)
{
    insert({{"e1", "Éclair", 5}});
    table->refresh();
    table->setIndexName(QStringLiteral("Description"));
    auto grid = newGrid();
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->show();
    grid->setFocus();
    QHeaderView &header = *grid->horizontalHeader();
    header.moveSection(header.visualIndex(fieldIndex("Description")), 0);
    ASSERT_TRUE(table->locate(QStringLiteral("LabelNo"), {1}));
    grid->setCurrentIndex(grid->model()->index(table->recNo() - 1, fieldIndex("Description")));
    for (const QString &typed : {QStringLiteral("é"), QStringLiteral("É")}) {
        SCOPED_TRACE(typed.toStdString());
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, typed);
        QApplication::sendEvent(grid.get(), &press);
        EXPECT_EQ(labelNo(*table), 1);
        EXPECT_EQ(grid->currentIndex().row(), table->recNo() - 1);
        EXPECT_TRUE(grid->searchKey().isEmpty());
    }
}

// A click on a column header orders the grid anew, so what was typed for the old order must not
// lead the search in the new one.
TEST_P(GridFilterTest, AClickOnAColumnHeaderEndsTheSearch)
{
    table->setIndexName(QStringLiteral("Item Code"));
    auto grid = newGrid();
    QHeaderView &header = *grid->horizontalHeader();
    header.moveSection(header.visualIndex(fieldIndex("ItemCode")), 0);
    grid->OnColumnHeaderClick = [&](int column) {
        if (column == fieldIndex("Description")) {
            table->setIndexName(QStringLiteral("Description"));
            header.moveSection(header.visualIndex(column), 0);
        }
    };
    grid->show();
    for (const QChar key : QStringLiteral("b2")) grid->gridKeyPress(key);
    ASSERT_EQ(grid->searchKey(), QStringLiteral("B2"));

    const int description = fieldIndex("Description");
    QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(header.sectionViewportPosition(description) + 5, 5));
    EXPECT_TRUE(grid->searchKey().isEmpty());
    EXPECT_TRUE(MessageText.isEmpty());
    grid->gridKeyPress(u'w');
    EXPECT_EQ(grid->searchKey(), QStringLiteral("W"));
    EXPECT_EQ(labelNo(*table), 8);
}

QV_INSTANTIATE_ON_BOTH_ENGINES(GridFilterTest);

}  // namespace
}  // namespace qv
