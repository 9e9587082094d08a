/*
 * Tests how a window built on TSampleForm checks and posts edits of its main table. It covers when
 * checkBeforePost asks before saving, how updateGridData posts or cancels the main record and then
 * posts a second table, and which main-table events reach the AfterDataUpdate hook. Each test
 * starts from a fixture whose main and other in-memory tables each hold one posted record. The
 * main table is bound to the form's grid before the form is shown.
 */
#include "tests/widgets/WindowTest.h"

#include "framework/db/MemTable.h"
#include "framework/db/RecordText.h"

#include <memory>

namespace qv::test {

namespace {

// The definition both tables share: an integer code, a short-string name of up to 20 characters
// and a currency price with 2 decimals.
TTableDef NotesDef()
{
    TTableDef notes{"Notes", QString(), {}, {}};
    notes.Fields = {{"Code", QString(), TFieldKind::Int32, 10, 0, {}, false},
                    {"Name", QString(), TFieldKind::ShortString, 20, 0, {}, false},
                    {"Price", QString(), TFieldKind::Currency, 16, 2, {}, false}};
    return notes;
}

// A window whose main table holds one record.
class RecordChecks : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        main = newTable();
        other = newTable();
        // The grid setup runs inside newForm's callback, so the main table is bound to the form
        // before show() runs.
        form = newForm(0, [this](TSampleForm &f) {
            TsBaseForm::TGridSetup setup;
            setup.table = main.get();
            f.setFormGridViews(setup);
        });
        form->show();
    }

    // Opens a fresh table and posts one record (code 1, name Apples), so every edit in the tests
    // starts in Browse on that record.
    std::unique_ptr<TMemTable> newTable()
    {
        auto table = std::make_unique<TMemTable>(NotesDef());
        table->open();
        table->append();
        table->fieldByName("Code").setAsInteger(1);
        table->fieldByName("Name").setAsString("Apples");
        table->post();
        return table;
    }

    // Starts editing and gives the record's text as it was.
    QString edit(const QString &newName = QString())
    {
        // The text is taken before edit(), so the caller gets the record as stored, and
        // checkBeforePost compares against it. A null newName leaves the record unchanged, while
        // an empty but non-null name is still written.
        const QString original = RecordToText(*main);
        main->edit();
        if (!newName.isNull())
            main->fieldByName("Name").setAsString(newName);
        return original;
    }

    std::unique_ptr<TMemTable> main;
    std::unique_ptr<TMemTable> other;
    TSampleForm *form = nullptr;
};

TEST_F(RecordChecks, CheckBeforePostAsksOnlyAboutARealChange)
{
    // With no change, the check returns false, cancels the edit and shows no box.
    EXPECT_FALSE(form->checkBeforePost("Item", edit()));
    EXPECT_EQ(main->state(), TDataSetState::Browse) << "an unchanged record's edit is cancelled";
    EXPECT_TRUE(boxes.boxes.empty());

    QString original = edit("Pears");
    // A Post click recorded by the form makes the next check return true without asking. The
    // following check shows that the click counts only once.
    SendAppMessage(form, WM_POSTCLICKED);
    EXPECT_TRUE(form->checkBeforePost("Item", original)) << "the user pressed Post";
    EXPECT_TRUE(boxes.boxes.empty());

    boxes.confirmAnswer = mrYes;
    EXPECT_TRUE(form->checkBeforePost(QString(), original)) << "the Post click counts once";
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Record is not saved.");
    EXPECT_EQ(boxes.boxes[0].message, "Do you wish to save?");

    // Answering No cancels the edit, so the name goes back to Apples and the table returns to
    // Browse.
    boxes.confirmAnswer = mrNo;
    EXPECT_FALSE(form->checkBeforePost("Item", original));
    EXPECT_EQ(boxes.boxes[1].heading, "Item");
    EXPECT_EQ(boxes.boxes[1].message, "Record is not saved.\nDo you wish to save?");
    EXPECT_EQ(main->state(), TDataSetState::Browse);
    EXPECT_EQ(main->fieldByName("Name").asString(), "Apples");
}

TEST_F(RecordChecks, UpdateGridDataPostsFilledRecordsAndCancelsEmptyOnes)
{
    struct Case {
        QString name;
        QString field1;
        QString field2;
        bool kept;
    };
    // Each case gives the main record's new name, the two field names passed to updateGridData,
    // and whether the edit must survive. An empty name with only Name given is cancelled, while
    // adding Code as the second field keeps it.
    const Case cases[] = {
        {"Pears", "", "", true},
        {"", "Name", "", false},
        {"", "Name", "Code", true},
        {"Plums", "Name", "", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name.toStdString() + "/" + c.field1.toStdString());
        edit(c.name);
        other->edit();
        other->fieldByName("Name").setAsString("Changed");
        form->updateGridData(other.get(), c.field1, c.field2);
        EXPECT_EQ(main->state(), TDataSetState::Browse);
        EXPECT_EQ(main->fieldByName("Name").asString() == c.name, c.kept);
        EXPECT_EQ(other->state() == TDataSetState::Browse, c.kept)
            << "the other table is posted only after a kept edit";
        // Cancels the other table so that the next case finds it in Browse again.
        other->cancel();
    }
}

TEST_F(RecordChecks, TheMainTablesEventsReachAfterDataUpdate)
{
    main->edit();
    main->post();
    main->edit();
    main->cancel();
    // Table events after this message are not reported while the window is updating, so only the
    // two entries recorded before it are expected.
    SendAppMessage(form, WM_FORMUPDATING);
    main->edit();
    main->post();
    EXPECT_EQ(form->hooks.filter("AfterDataUpdate"),
              (QStringList{"AfterDataUpdate 0", "AfterDataUpdate 2"}))
        << "no update while the window is updating";
}

}  // namespace

}  // namespace qv::test
