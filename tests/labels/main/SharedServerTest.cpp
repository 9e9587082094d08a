/*
 * Checks that the window of one workstation shows and prints what the shared server holds after a
 * second workstation changes items or formats there. The fixture builds on OtherWorkstation, whose
 * otherTable opens tables as that second workstation. The helpers write through those tables, then
 * drive the window by its navigator buttons, format chooser, grid, format editor command or relay
 * handler, and run the events it queued with settle. Every label printer is set to "PDF" with no
 * printer dialog, and printed() reads the next job of the "pdf" queue back as text. storedSlot1
 * works out the expected text from the server's rows, so each check compares the window with what
 * is stored rather than with a fixed string.
 */
#include "tests/labels/main/OtherWorkstationFixture.h"

#include "framework/core/DateTime.h"
#include "framework/db/MessageRelay.h"
#include "framework/widgets/controls/TsDBNavPanel.h"
#include "framework/widgets/grid/TscxGrid.h"
#include "framework/widgets/program/AppMessageRelay.h"
#include "labels/TfrmLabelFormat.h"
#include "tests/support/CupsTestServer.h"
#include "tests/support/PdfTool.h"

#include <QAbstractItemView>

#include <functional>

namespace qv::test {
namespace {

// The window of a workstation whose shop shares one server: what it shows and prints of an item
// or a format is what the server holds, whichever workstation saved it.
class SharedServer : public OtherWorkstation {
protected:
    // Runs once for the whole suite, before any test's SetUp asks CupsTestServer::available().
    static void SetUpTestSuite() { CupsTestServer::use(); }
    void SetUp() override
    {
        // The test is skipped rather than failed when there is no CUPS server, and this happens
        // before the base SetUp runs, so a skipped test sets up nothing of the shop.
        if (!CupsTestServer::available())
            GTEST_SKIP() << CupsTestServer::missing;
        OtherWorkstation::SetUp();
    }

    void prepareShop() override
    {
        OtherWorkstation::prepareShop();
        // Every slot is pointed at "PDF" and the dialog is turned off, so clicking btnPrint prints
        // at once with no user step.
        for (QString &printer : AppSystemSettings.LabelPrinter) printer = QStringLiteral("PDF");
        ProductSettings.ShowLabelPrinterDialog = false;
        // The window starts on "Shelf", which the first test asserts before its loop.
        ProductSettings.DefaultLabelFormat = QStringLiteral("Shelf");
    }

    // The other workstation saves the format as its format editor does, which stamps the save.
    void otherSavesFormat(const QString &name, const QVariantMap &values)
    {
        const auto formats = otherTable(FormatsTableName, QStringLiteral("Name"));
        // ASSERT_TRUE inside a void helper returns only from this helper, so the calling test goes
        // on after a failed locate.
        ASSERT_TRUE(formats->locate(QStringLiteral("Name"), {name}));
        formats->edit();
        for (auto value = values.begin(); value != values.end(); ++value)
            formats->fieldByName(value.key()).setValue(value.value());
        formats->fieldByName(QStringLiteral("DateModified")).setAsDateTime(Now());
        formats->post();
    }

    void otherSavesItem(const QString &code, const QString &description)
    {
        const auto items = otherTable(LabelsTableName, QStringLiteral("Item Code"));
        ASSERT_TRUE(items->locate(QStringLiteral("ItemCode"), {code}));
        items->edit();
        items->fieldByName(QStringLiteral("Description")).setAsString(description);
        items->post();
    }

    // What the label of the window's current item must show in slot 1 of the format, as the
    // server holds both.
    QString storedSlot1(const QString &format)
    {
        // Field1 of the format holds the name of an items column. The item row is found by the
        // window's current LabelNo, and that column's value is the expected text. For example,
        // after Field1 is set to "Description", the result is the Description the server holds for
        // the window's current item.
        const auto formats = otherTable(FormatsTableName, QStringLiteral("Name"));
        formats->locate(QStringLiteral("Name"), {format});
        const QString field = formats->fieldByName(QStringLiteral("Field1")).asString();
        const auto items = otherTable(LabelsTableName, QStringLiteral("Label Number"));
        items->locate(QStringLiteral("LabelNo"),
                      {window->tblItm().fieldByName(QStringLiteral("LabelNo")).value()});
        return items->fieldByName(field).asString();
    }

    void click(TNavigateBtn button)
    {
        // The navigator's own button is clicked, not the dataset, so the window's handlers for
        // that button run.
        window->ui->sDBNavEditPanel1->sDBNavigator->button(button)->click();
        settle();
    }

    // What the window left for later (the posted refresh, the grid's reading again).
    static void settle()
    {
        // One pass can queue further events, and each later pass handles what the pass before it
        // queued; a fixed count keeps the loop bounded.
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    // The label printed, as pdftotext reads it.
    QString printed()
    {
        window->ui->btnPrint->click();
        // The click queues a print job that receive() takes off the "pdf" queue. pdftotext with
        // "-" as its output writes the text to standard output, and that text is what is returned.
        return PdfToolOutput(QStringLiteral("pdftotext"), pdfQueue.receive(), {"-"});
    }

    // The user picks the format in the list of "Select Label".
    void choose(const QString &name)
    {
        QComboBox &chooser = *window->ui->edFormatLookup;
        // The popup is opened first so the list holds what the user would see when opening it.
        chooser.showPopup();
        const int row = chooser.findText(name);
        ASSERT_GE(row, 0) << name.toStdString();
        // Picking the row in the view and pressing Return follows the user's path, so the combo's
        // activation handling runs, which a plain setCurrentIndex on the combo would not reach.
        chooser.view()->setCurrentIndex(chooser.model()->index(row, 0));
        QTest::keyClick(chooser.view(), Qt::Key_Return);
        settle();
    }

    QStringList chooserList() const
    {
        QStringList names;
        for (int i = 0; i < window->ui->edFormatLookup->count(); ++i)
            names << window->ui->edFormatLookup->itemText(i);
        return names;
    }

    // Each test asserts listening() before it prints anything.
    QueueListener pdfQueue{"pdf"};
};

// Each road first has the other workstation change Field1 of "Shelf", so every road starts with a
// change the window has not seen yet.
TEST_F(SharedServer, AFormatSavedElsewhereIsBuiltAndPrintedAsStoredWhateverTheUserDoes)
{
    ASSERT_TRUE(pdfQueue.listening());
    TMessageRelay relay;
    // shownBeforePrint is false only for the "Print" road, whose own step does nothing; there, the
    // label is checked only after printing.
    const struct {
        const char *road;
        std::function<void()> take;
        // Print itself brings the label up to date.
        bool shownBeforePrint = true;
    } roads[] = {
        {"Refresh", [this] { click(TNavigateBtn::nbRefresh); }},
        {"a move to the next item", [this] { click(TNavigateBtn::nbNext); }},
        {"a move back in the grid",
         [this] {
             window->ui->grdItm->setFocus();
             QTest::keyClick(window->ui->grdItm, Qt::Key_Up);
             settle();
         }},
        {"choosing the format again", [this] { choose(QStringLiteral("Shelf")); }},
        {"opening the format editor",
         [this] {
             window->ButtonClick(Command::EditLabelFormats);
             settle();
             if (TfrmLabelFormat *editor = LabelFormatEditor())
                 editor->close();
         }},
        {"the relay's refresh message",
         [&] {
             HandleRelayText(relay, 0, QStringLiteral("\u00019"));
             settle();
         }},
        {"Print", [] {}, false},
    };
    ASSERT_EQ(window->ui->edFormatLookup->currentText(), "Shelf");
    bool byCode = false;
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        // Flipped before each road, so the stored Field1 alternates ItemCode, Description,
        // ItemCode… and each road sees a value that differs from the one before it.
        byCode = !byCode;
        otherSavesFormat(QStringLiteral("Shelf"),
                         {{"Field1", byCode ? "ItemCode" : "Description"}});
        road.take();
        // Read after the road, from the server, and used for both the window's label and the
        // printed text.
        const QString stored = storedSlot1(QStringLiteral("Shelf"));
        if (road.shownBeforePrint) {
            EXPECT_TRUE(labelTexts().contains(stored))
                << stored.toStdString() << " in " << labelTexts().join(u'|').toStdString();
        }
        const QString text = printed();
        EXPECT_TRUE(labelTexts().contains(stored))
            << stored.toStdString() << " in " << labelTexts().join(u'|').toStdString();
        EXPECT_TRUE(text.contains(stored)) << stored.toStdString() << " in " << text.toStdString();
        EXPECT_EQ(window->ui->edFormatLookup->currentText(), "Shelf");
    }
    // The streamed message is built only when the check fails, so front() is called only on a
    // non-empty list.
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().heading.toStdString();
}

TEST_F(SharedServer, AfterRefreshTheLabelShowsAndPrintsTheItemAsTheEditorsShowIt)
{
    ASSERT_TRUE(pdfQueue.listening());
    otherSavesItem(QStringLiteral("B-2"), QStringLiteral("Plantains"));
    click(TNavigateBtn::nbRefresh);
    EXPECT_EQ(window->ui->edDescription->text(), "Plantains");
    EXPECT_TRUE(labelTexts().contains("Plantains")) << labelTexts().join(u'|').toStdString();
    EXPECT_TRUE(printed().contains("Plantains"));

    // Printed at once after Refresh, before the window has handled anything else.
    otherSavesItem(QStringLiteral("B-2"), QStringLiteral("Bananas, green"));
    // Clicked without settle, so the print that follows must read the new description on its own
    // rather than rely on the refresh the click queued.
    window->ui->sDBNavEditPanel1->sDBNavigator->button(TNavigateBtn::nbRefresh)->click();
    EXPECT_TRUE(printed().contains("Bananas, green"));
}

TEST_F(SharedServer, FormatsMadeElsewhereAreListedAndTheChooserNamesTheFormatOfTheLabel)
{
    ASSERT_TRUE(pdfQueue.listening());
    // Appended with the other workstation's connection; Field1 is set to "ItemCode" and its print
    // flag is on, so the label shows the current item's code "B-2".
    const auto formats = otherTable(FormatsTableName);
    formats->append();
    formats->fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Tags"));
    for (const char *field : {"PaperWidth", "Width"})
        formats->fieldByName(QLatin1String(field)).setAsFloat(30);
    for (const char *field : {"PaperHeight", "Height"})
        formats->fieldByName(QLatin1String(field)).setAsFloat(20);
    formats->fieldByName(QStringLiteral("PrintField1")).setAsBoolean(true);
    formats->fieldByName(QStringLiteral("Field1")).setAsString(QStringLiteral("ItemCode"));
    formats->fieldByName(QStringLiteral("Field1W")).setAsFloat(26);
    formats->fieldByName(QStringLiteral("Field1Size")).setAsInteger(10);
    formats->post();

    // Listed when the list opens, and chosen from there.
    choose(QStringLiteral("Tags"));
    // Expected in this order, with the format made elsewhere among the window's own formats.
    EXPECT_EQ(chooserList(), QStringList({"Shelf", "Small", "Tags"}));
    EXPECT_EQ(labelTexts(), QStringList({"B-2"}));
    EXPECT_TRUE(printed().contains("B-2"));

    // Renamed elsewhere: the chooser follows it after Refresh, and still names what is printed.
    otherSavesFormat(QStringLiteral("Tags"), {{"Name", "Tickets"}});
    click(TNavigateBtn::nbRefresh);
    EXPECT_EQ(chooserList(), QStringList({"Shelf", "Small", "Tickets"}));
    EXPECT_EQ(window->ui->edFormatLookup->currentText(), "Tickets");
    EXPECT_EQ(labelTexts(), QStringList({"B-2"}));

    // Deleted elsewhere: the label is built from another format, which the chooser names.
    ASSERT_TRUE(formats->locate(QStringLiteral("Name"), {QStringLiteral("Tickets")}));
    // formats is still positioned on "Tickets" from the locate above, so that row is the one
    // deleted, behind the window's back.
    formats->deleteRecord();
    click(TNavigateBtn::nbNext);
    EXPECT_EQ(chooserList(), QStringList({"Shelf", "Small"}));
    const QString named = window->ui->edFormatLookup->currentText();
    // Whichever format the window falls back to, the chooser has to name the same one that tblFmt
    // is on, and the print has to show that format's slot 1.
    EXPECT_EQ(named, window->tblFmt().fieldByName(QStringLiteral("Name")).asString());
    EXPECT_TRUE(printed().contains(storedSlot1(named)));
    EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().heading.toStdString();
}

// The number of records, the grid's rows and the server's rows, after the roads that change them
// on either workstation.
TEST_F(SharedServer, TheNumberOfRecordsFollowsTheRowsShown)
{
    // The caption is paired with the text it should show for the grid's row count, so a single
    // comparison checks the caption against the grid.
    const auto shown = [this] {
        settle();
        const int rows = window->ui->grdItm->model()->rowCount();
        return std::make_pair(window->ui->sDBNavEditPanel1->sTextLabel->text().toStdString(),
                              std::string("Number of records: ") + std::to_string(rows));
    };
    const auto otherAdds = [this](int count) {
        // The codes restart at X-0 on every call, so the same item codes are added more than once
        // across the roads.
        const auto items = otherTable(LabelsTableName);
        for (int i = 0; i < count; ++i) {
            items->append();
            items->fieldByName(QStringLiteral("ItemCode"))
                .setAsString(QStringLiteral("X-%1").arg(i));
            items->post();
        }
    };
    // The roads run in order on the same data, and each count builds on the previous one: 2 at the
    // start, plus 1 is 3; plus 1 and the window's D-4 is 5; plus 36 less the window's delete is
    // 40; less the other's delete is 39.
    const struct {
        const char *road;
        std::function<void()> take;
        int rows;
    } roads[] = {
        {"Refresh after another workstation added one",
         [&] {
             otherAdds(1);
             click(TNavigateBtn::nbRefresh);
         },
         3},
        {"a post after another workstation added one",
         [&] {
             otherAdds(1);
             click(TNavigateBtn::nbInsert);
             window->tblItm().fieldByName(QStringLiteral("ItemCode")).setAsString("D-4");
             click(TNavigateBtn::nbPost);
         },
         5},
        {"a delete after another workstation added many",
         [&] {
             otherAdds(36);
             // The confirmation the delete asks for is answered Yes, so the delete goes through
             // without a user.
             boxes.confirmAnswer = mrYes;
             click(TNavigateBtn::nbDelete);
         },
         40},
        {"a move after another workstation deleted one",
         [&] {
             // This deletes whatever record the freshly opened table is on; only the change in
             // count matters here.
             otherTable(LabelsTableName)->deleteRecord();
             click(TNavigateBtn::nbLast);
         },
         39},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.road);
        road.take();
        const auto [caption, rows] = shown();
        EXPECT_EQ(caption, rows);
        EXPECT_EQ(rows, "Number of records: " + std::to_string(road.rows));
    }
}

}  // namespace
}  // namespace qv::test
