/*
 * Runs the main window's commands against two stored items, B-2 Bananas and A-1 Apples. It checks
 * the dialogs, settings, grid index, filters, label and navigator those commands affect. Before
 * each test the fixture points the global DataSystem at its own member and applies the edit
 * styles, and after the test it clears both. Modal dialogs are handled by zero-delay timers queued
 * before the click that opens them; each timer runs inside the dialog's own event loop, inspects
 * the dialog and closes it.
 */
#include "tests/labels/main/MainWindowFixture.h"

#include "framework/core/IniFile.h"
#include "framework/core/StyleControllerValues.h"
#include "framework/report/MemoView.h"
#include "framework/report/PreparedReport.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/controls/TDBEdit.h"
#include "framework/widgets/controls/TRibbon.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/controls/TsColorButton.h"
#include "framework/widgets/controls/TsDBNavPanel.h"
#include "framework/widgets/grid/TDBFindDlg.h"
#include "framework/widgets/grid/TscxGrid.h"
#include "framework/widgets/reports/TReportPreview.h"
#include "framework/widgets/services/TDataSystem.h"
#include "labels/TfrmLabelFormat.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace qv::test {
namespace {

class MainCommands : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        storeItem(QStringLiteral("B-2"), QStringLiteral("Bananas"));
        storeItem(QStringLiteral("A-1"), QStringLiteral("Apples"));
        // The pointer is cleared in TearDown, before the member it points at is destroyed with the
        // fixture.
        DataSystem = &dataSystem;
        ApplyEditStyles();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        DataSystem = nullptr;
        // Resets the edit styles, so colours and border styles set by one test do not carry into
        // the next.
        StyleControllers = TStyleControllerValues();
    }

    // Writes the given field values into the current record of the defaults table and posts it.
    // The window reads them when it opens, so call this before openWindow.
    static void setDefaults(const QVariantMap &values)
    {
        TTable &defaults = Data->tblDef;
        defaults.edit();
        for (auto it = values.begin(); it != values.end(); ++it)
            defaults.fieldByName(it.key()).setValue(it.value());
        defaults.post();
    }

    template <typename Widget>
    Widget *child(const char *name) const
    {
        // Finds a child of the window by object name, or null when there is none.
        return window->findChild<Widget *>(QLatin1String(name));
    }

    TDataSystem dataSystem;
};

TEST_F(MainCommands, AboutThisProgramOfTheHelpGroupShowsTheAboutBoxOverTheMainWindow)
{
    openWindow().show();
    auto *about = child<QToolButton>("btnAbout");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), "About this program");
    auto *group = qobject_cast<TRibbonGroup *>(about->parentWidget());
    ASSERT_NE(group, nullptr);
    QStringList groupTexts;
    for (const QLabel *label : group->findChildren<QLabel *>()) groupTexts << label->text();
    EXPECT_TRUE(groupTexts.contains("Help")) << groupTexts.join(u'|').toStdString();
    QString shown;
    // Runs once click() has entered the about box's modal loop. The box must be centred on the
    // main window within one pixel, and Return closes it so that click() returns.
    QTimer::singleShot(0, [this, &shown] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        shown = box->objectName();
        EXPECT_LE((box->geometry().center() - window->geometry().center()).manhattanLength(), 1);
        QTest::keyClick(box, Qt::Key_Return);
    });
    about->click();
    // By the time click() returns, the timer has run and the box is closed.
    EXPECT_EQ(shown, QStringLiteral("dlgAbout"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(MainCommands, TheSetupTabOpensEachPreferencesWindow)
{
    openWindow().show();
    // Pairs each Setup tab button with the object name of the dialog it opens.
    const struct {
        const char *button;
        const char *window;
    } cases[] = {{"btnDevicePreferences", "dlgDevicePreferences"},
                 {"btnSystemPreferences", "dlgSystemPreferences"},
                 {"btnSoftwarePreferences", "dlgSetup"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        auto *button = child<QToolButton>(c.button);
        ASSERT_NE(button, nullptr);
        QString shown;
        QTimer::singleShot(0, [&shown] {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            shown = dialog->objectName();
            // Escape closes each dialog so that click() returns and the next case can run.
            QTest::keyClick(dialog, Qt::Key_Escape);
        });
        button->click();
        EXPECT_EQ(shown, QLatin1String(c.window));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

TEST_F(MainCommands, FieldCaptionsAndTheButtonsTheSettingsAllow)
{
    // Only Field3 gets a caption; the other fields keep their "Field #n" captions. UseWeight off
    // hides the weight button, and the receipt printer setting off hides the session report
    // button.
    setDefaults({{"Field3", "Price"}, {"UseWeight", false}});
    ProductSettings.UseReceiptPrinter = false;
    openWindow().show();
    EXPECT_EQ(window->ui->lbField3->text(), "Price");
    EXPECT_EQ(window->ui->lbField1->text(), "Field #1");
    EXPECT_EQ(window->ui->lbField15->text(), "Field #15");
    EXPECT_FALSE(window->ui->btnWeight2->isVisible());
    EXPECT_FALSE(child<QToolButton>("btnSessionReport")->isVisible());
    // Closed and reopened so that the window reads the changed defaults and settings.
    closeWindow();

    setDefaults({{"UseWeight", true}});
    ProductSettings.UseReceiptPrinter = true;
    openWindow().show();
    EXPECT_TRUE(window->ui->btnWeight2->isVisible());
    EXPECT_TRUE(child<QToolButton>("btnSessionReport")->isVisible());
}

TEST_F(MainCommands, AHeaderClickChoosesTheIndexAndPutsItsColumnFirst)
{
    openWindow().show();
    QHeaderView &header = *window->ui->grdItm->horizontalHeader();
    // Maps a field name to its grid column by comparing the table's field at each column index, or
    // gives -1. This relies on the grid columns following the table's field order.
    const auto columnOf = [&](const char *field) {
        for (int column = 0; column < header.count(); ++column)
            if (window->tblItm().field(column).name() == QLatin1String(field))
                return column;
        return -1;
    };
    // The header click picks the index named after the field ("Item Code") and moves that column
    // to visual position 0.
    window->ui->grdItm->OnColumnHeaderClick(columnOf("ItemCode"));
    EXPECT_EQ(window->tblItm().indexName(), "Item Code");
    EXPECT_EQ(header.logicalIndex(0), columnOf("ItemCode"));
    // Under the item code index, A-1 comes before B-2.
    window->tblItm().first();
    EXPECT_EQ(window->tblItm().fieldByName("ItemCode").asString(), "A-1");

    window->ui->grdItm->OnColumnHeaderClick(columnOf("Description"));
    EXPECT_EQ(window->tblItm().indexName(), "Description");
    EXPECT_EQ(header.logicalIndex(0), columnOf("Description"));
}

TEST_F(MainCommands, TheChooserNamesTheFormatPrintedWithAfterARename)
{
    openWindow().show();
    window->ui->edFormatLookup->setCurrentText(QStringLiteral("Small"));
    // Renamed in the format editor.
    window->ButtonClick(Command::EditLabelFormats);
    TfrmLabelFormat *editor = LabelFormatEditor();
    ASSERT_NE(editor, nullptr);
    TTable &formats = editor->tblFmt();
    ASSERT_TRUE(formats.locate(QStringLiteral("Name"), {QStringLiteral("Small")}));
    formats.edit();
    formats.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("Tiny"));
    formats.post();
    // Pending events are handled so that the rename reaches the chooser before it is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->ui->edFormatLookup->currentText(),
              window->tblFmt().fieldByName(QStringLiteral("Name")).asString());
    EXPECT_EQ(window->ui->edFormatLookup->currentText(), "Tiny");
}

TEST_F(MainCommands, PickingAZoomOnAWholePageReturnsToThatPercent)
{
    openWindow().show();
    // A whole page shows no percent in the zoom box.
    window->ButtonClick(Command::ZoomWholePage);
    EXPECT_TRUE(window->ui->btnWholePage->isChecked());
    EXPECT_EQ(window->ui->edZoom->currentText(), "");

    QComboBox &zoom = *window->ui->edZoom;
    const int item = zoom.findText(QStringLiteral("150"));
    zoom.setCurrentIndex(item);
    // setCurrentIndex alone does not emit activated, which Qt emits only for a user's pick, so the
    // signal is sent by hand. The pick then shows "150%", leaves the whole page and stores 150 in
    // mode 0.
    emit zoom.activated(item);
    EXPECT_EQ(zoom.currentText(), "150%");
    EXPECT_FALSE(window->ui->btnWholePage->isChecked());
    EXPECT_EQ(ProductSettings.InitialLabelZoom, 150);
    EXPECT_EQ(ProductSettings.InitialLabelZoomMode, 0);
}

TEST_F(MainCommands, DuplicateCopiesTheItemWithoutNumberAndCode)
{
    openWindow().show();
    window->tblItm().first();
    // The copy is inserted with the description of B-2 and an empty item code, and the button
    // stays disabled until the insert ends.
    window->ButtonClick(Command::DuplicateItem);
    EXPECT_EQ(window->tblItm().state(), TDataSetState::Insert);
    EXPECT_FALSE(window->ui->btnDuplicate->isEnabled()) << "no duplicate while inserting";
    EXPECT_EQ(window->tblItm().fieldByName("Description").asString(), "Bananas");
    EXPECT_TRUE(window->tblItm().fieldByName("ItemCode").asString().isEmpty());
    window->tblItm().cancel();
    EXPECT_TRUE(window->ui->btnDuplicate->isEnabled());
}

// The tool bar button leaves the focus in the editor: what was typed there, not yet written into
// the item, is saved with the item and is in the copy as well.
TEST_F(MainCommands, DuplicateCopiesTheTextStillBeingTypedIntoAnEditor)
{
    openWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The window must be active for the editor to take the keyboard focus.
    QApplication::setActiveWindow(window);
    window->tblItm().first();
    TDBEdit *editor = window->ui->edDescription;
    editor->setFocus();
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Plantains"));
    // A real mouse click on the tool button, which leaves the focus in the editor, unlike a call
    // to ButtonClick.
    QTest::mouseClick(window->ui->btnDuplicate, Qt::LeftButton);
    ASSERT_EQ(window->tblItm().state(), TDataSetState::Insert);
    EXPECT_EQ(window->tblItm().fieldByName("Description").asString(), "Plantains");
    EXPECT_EQ(editor->text(), "Plantains");
    // Cancelling drops only the copy; the record it came from holds the text that was typed.
    window->tblItm().cancel();
    EXPECT_EQ(window->tblItm().fieldByName("Description").asString(), "Plantains")
        << "the item itself was saved as typed";
}

TEST_F(MainCommands, TheFilterBuilderKeepsTheItemsOfTheValuesGiven)
{
    openWindow().show();
    // Queues filling in the filter dialog before the command that opens it, then accepts or
    // cancels it.
    const auto fillIn = [](const QString &value, bool accept) {
        QTimer::singleShot(0, [value, accept] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // The columns come in the grid's order: Number, Style, Description.
            dialog->findChildren<QLineEdit *>().at(2)->setText(value);
            accept ? dialog->accept() : dialog->reject();
        });
    };
    fillIn(QStringLiteral("Apples"), true);
    window->ButtonClick(Command::FilterItems);
    window->tblItm().first();
    EXPECT_EQ(window->tblItm().recordCount(), 1);
    EXPECT_EQ(window->tblItm().fieldByName("ItemCode").asString(), "A-1");

    fillIn(QStringLiteral("Bananas"), false);
    window->ButtonClick(Command::FilterItems);
    // The cancelled dialog leaves the Apples filter from before in place.
    EXPECT_EQ(window->tblItm().recordCount(), 1) << "a cancelled dialog changes nothing";
}

// The item grid filters without regard to case or accents as its window is designed, whatever
// the setting; the current item becomes the first item left and the label shows it.
TEST_F(MainCommands, TheFilterRowFindsItemsByAPieceOfTextAndTheLabelFollowsTheFirstItemLeft)
{
    // Set against the grid's own behaviour, to show the setting has no effect on the item grid.
    AppSystemSettings.GridFilterCaseInsensitive = false;
    storeItem(QStringLiteral("C-3"), QStringLiteral("Crème brûlée"));
    storeItem(QStringLiteral("A-2"), QStringLiteral("Apple pie"));
    openWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The Shelf format is chosen so that the item's description shows among the label texts.
    window->ui->edFormatLookup->setCurrentText(QStringLiteral("Shelf"));
    TTable &items = window->tblItm();
    TscxGrid &grid = *window->ui->grdItm;
    const auto shownTexts = [&] {
        QCoreApplication::processEvents();
        return labelTexts();
    };
    int description = -1;
    for (int column = 0; column < items.fieldCount(); ++column)
        if (items.field(column).name() == QLatin1String("Description"))
            description = column;
    // The filter box above a column is named edFilter followed by the column number.
    auto *box = grid.horizontalHeader()->findChild<QLineEdit *>(
        QStringLiteral("edFilter%1").arg(description));
    ASSERT_NE(box, nullptr);
    // Return applies the text typed into the filter box.
    const auto typeFilter = [&](const QString &text) {
        box->setFocus();
        box->setText(text);
        QTest::keyClick(box, Qt::Key_Return);
    };

    ASSERT_TRUE(items.locate(QStringLiteral("ItemCode"), {QStringLiteral("A-2")}));
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Apple pie")));
    // "APP" matches Apples and Apple pie, whatever the case, so 2 items remain. The current row
    // becomes row 0, Apples, even though A-2 was current before.
    typeFilter(QStringLiteral("APP"));
    EXPECT_EQ(items.recordCount(), 2);
    EXPECT_EQ(items.fieldByName("Description").asString(), QStringLiteral("Apples"));
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Apples")));
    // Status panel 2 names the active filter.
    EXPECT_TRUE(window->statusBar()->panelText(2).startsWith(QStringLiteral("Filtered by: ")));

    // "BRULEE" matches "Crème brûlée" without regard to accents or case.
    typeFilter(QStringLiteral("BRULEE"));
    EXPECT_EQ(items.recordCount(), 1);
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Crème brûlée")));

    // Clearing the filter brings back all four items and empties the status panel, and the current
    // item becomes Bananas.
    typeFilter(QString());
    EXPECT_EQ(items.recordCount(), 4);
    EXPECT_TRUE(window->statusBar()->panelText(2).isEmpty());
    EXPECT_EQ(items.fieldByName("Description").asString(), QStringLiteral("Bananas"));
    EXPECT_TRUE(shownTexts().contains(QStringLiteral("Bananas")));

    // The captions above the row still choose the index.
    QHeaderView &header = *grid.horizontalHeader();
    // A point 5 pixels into the description caption, above the filter row.
    const QPoint caption(header.sectionViewportPosition(description) + 5, 5);
    QTest::mouseClick(header.viewport(), Qt::LeftButton, Qt::NoModifier, caption);
    EXPECT_EQ(items.indexName(), QStringLiteral("Description"));
}

// Counts the refresh messages a window handles (each rebuilds the label).
class RefreshCounter : public QObject {
public:
    // Counts the window's refresh messages and returns false, so the window still handles each
    // one.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == TAppMessage::typeOf(WM_REFRESHDATA))
            ++count;
        return false;
    }

    int count = 0;
};

// Moving through the grid, the label is always the current item's as stored, also after another
// program changed that item while the window kept the rows it had read. Keys that come faster
// than a label is built refresh the window and build the label once, for the last item focused.
TEST_F(MainCommands, TheLabelAfterMovesThroughTheGridIsTheCurrentItemsAsStored)
{
    storeItem(QStringLiteral("C-3"), QStringLiteral("Cherries"));
    openWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->ui->edFormatLookup->setCurrentText(QStringLiteral("Shelf"));
    TscxGrid &grid = *window->ui->grdItm;
    grid.setFocus();
    RefreshCounter refreshes;
    window->installEventFilter(&refreshes);
    // Resets the count, sends the keys without handling events between them, then handles what
    // they posted, so keys that arrive together produce a single refresh.
    const auto press = [&](std::initializer_list<Qt::Key> keys) {
        refreshes.count = 0;
        for (const Qt::Key key : keys) QTest::keyClick(&grid, key);
        QCoreApplication::processEvents();
    };
    const auto description = [&] {
        return window->tblItm().fieldByName(QStringLiteral("Description")).asString();
    };
    // The rows run Bananas, Apples, Cherries: Home goes to row 0, then Down, Down, Up and Down end
    // on row 2. The five keys give one refresh and one label, for Cherries.
    press({Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down});
    ASSERT_EQ(description(), QStringLiteral("Cherries"));
    EXPECT_EQ(refreshes.count, 1);
    EXPECT_TRUE(labelTexts().contains(QStringLiteral("Cherries")))
        << labelTexts().join(u'|').toStdString();
    // Each key handled before the next comes shows its own item.
    for (const auto &[key, shown] : {std::pair{Qt::Key_Up, "Apples"}, {Qt::Key_Down, "Cherries"}}) {
        press({key});
        EXPECT_EQ(refreshes.count, 1);
        EXPECT_TRUE(labelTexts().contains(QLatin1String(shown)))
            << labelTexts().join(u'|').toStdString();
    }

    press({Qt::Key_Up});
    TDatabase other(QStringLiteral("qv_test_other_program"));
    // A second connection to the same SQLite file stands for another program changing C-3 behind
    // the window.
    other.configureSQLite(DataNexus->dbApp.connection().databaseName());
    QString error;
    ASSERT_TRUE(other.open(error)) << qPrintable(error);
    QSqlQuery change(other.connection());
    ASSERT_TRUE(change.exec(QStringLiteral(
        "UPDATE \"QVLabels\" SET \"Description\" = 'Cherries, ripe' WHERE \"ItemCode\" = 'C-3'")))
        << qPrintable(change.lastError().text());
    // Moving back onto C-3 shows the changed description, both in the item and on the label,
    // although the window read its rows before the change.
    press({Qt::Key_Down});
    EXPECT_EQ(description(), QStringLiteral("Cherries, ripe"));
    EXPECT_TRUE(labelTexts().contains(QStringLiteral("Cherries, ripe")))
        << labelTexts().join(u'|').toStdString();
    other.close();
}

TEST_F(MainCommands, SearchOpensTheFindDialogOverTheItems)
{
    openWindow().show();
    window->ButtonClick(Command::Find);
    // The find dialog is a child of the main window, with that object name.
    auto *finder = window->findChild<TDBFindDlg *>(QStringLiteral("DBFindDlg1"));
    ASSERT_NE(finder, nullptr);
    EXPECT_TRUE(finder->isVisible());
    EXPECT_EQ(finder->tableName(), &window->tblItm());
    // The finder searches the item table and does not put a found record into edit.
    EXPECT_FALSE(finder->autoEdit());
}

TEST_F(MainCommands, EditColoursRepaintTheEditorsAndAreKeptAfterClosing)
{
    openWindow().show();
    child<TsColorButton>("edEditTextColor")->setColor(0x0000FF);   // red, as BGR
    child<TsColorButton>("edEditBackground")->setColor(0x00FFFF);  // yellow
    // The style sheet gives the colour as #RRGGBB, so BGR 0x0000FF appears as #ff0000.
    EXPECT_TRUE(window->ui->edStyle->styleSheet().contains("#ff0000", Qt::CaseInsensitive))
        << window->ui->edStyle->styleSheet().toStdString();
    EXPECT_TRUE(window->ui->edField9->styleSheet().contains("#ffff00", Qt::CaseInsensitive));
    closeWindow();
    // Closing the window writes the colours to AppSystem.ini under Colors, in the same BGR value
    // that was set.
    const IniFile written(DataDir + QStringLiteral("AppSystem.ini"));
    EXPECT_EQ(written.readInteger(QStringLiteral("Colors"), QStringLiteral("Edit Text Color"), 0),
              0x0000FF);
}

TEST_F(MainCommands, ABorderStyleOutsideTheListKeepsTheOldOne)
{
    openWindow().show();
    auto *styles = child<QComboBox>("edBorderStyle");
    styles->setEditText(QStringLiteral("Flat"));
    // editingFinished is emitted by hand, as no focus change would send it here.
    emit styles->lineEdit()->editingFinished();
    EXPECT_EQ(StyleControllers.EditStyleNormal.BorderStyle, 3);
    // A name outside the list leaves the border style at 3 and puts "Flat" back in the box.
    styles->setEditText(QStringLiteral("Wavy"));
    emit styles->lineEdit()->editingFinished();
    EXPECT_EQ(StyleControllers.EditStyleNormal.BorderStyle, 3);
    EXPECT_EQ(styles->currentText(), "Flat");
}

TEST_F(MainCommands, RestoreDefaultsSetsTheReportOptionsButSuppressRepeated)
{
    // Every option starts away from its default so the command's effect can be seen;
    // SuppressRepeated starts false and must stay false.
    AppSystemSettings.PrintFrames = AppSystemSettings.PrintShades = false;
    AppSystemSettings.PrintLines = AppSystemSettings.SuppressRepeated = false;
    AppSystemSettings.LineThickness = 2;
    AppSystemSettings.ShadeColor = 0x123456;
    openWindow().show();
    window->ButtonClick(Command::RestoreReportDefaults);
    EXPECT_TRUE(AppSystemSettings.PrintFrames && AppSystemSettings.PrintShades &&
                AppSystemSettings.PrintLines);
    // The defaults are a line thickness of 0.5 and a shade colour of 0xF0F0F0, and the window's
    // controls show them.
    EXPECT_DOUBLE_EQ(AppSystemSettings.LineThickness, 0.5);
    EXPECT_EQ(AppSystemSettings.ShadeColor, 0xF0F0F0);
    EXPECT_FALSE(AppSystemSettings.SuppressRepeated);
    EXPECT_TRUE(child<QCheckBox>("edPrintFrames")->isChecked());
    EXPECT_EQ(child<TsColorButton>("edShadeColor")->color(), 0xF0F0F0);
}

// The navigator counts the items after the start, an insert, a delete and a filter; the sort
// status comes back when asked for.
TEST_F(MainCommands, TheNavigatorCountsTheItems)
{
    openWindow().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    TsDBNavEditPanel &panel = *window->ui->sDBNavEditPanel1;
    // Clicks a navigator button the way the user does.
    const auto navigate = [&](TNavigateBtn button) { panel.sDBNavigator->button(button)->click(); };
    EXPECT_EQ(panel.sTextLabel->text(), "Number of records: 2");

    // The new item gets code C-3, and posting it raises the count to 3.
    navigate(TNavigateBtn::nbInsert);
    window->tblItm().fieldByName(QStringLiteral("ItemCode")).setAsString(QStringLiteral("C-3"));
    navigate(TNavigateBtn::nbPost);
    EXPECT_EQ(panel.sTextLabel->text(), "Number of records: 3");

    // Deleting the current record brings the count back to 2.
    navigate(TNavigateBtn::nbDelete);
    EXPECT_EQ(panel.sTextLabel->text(), "Number of records: 2");

    // The filter dialog's description box gets Apples, so 1 item remains.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->findChildren<QLineEdit *>().at(2)->setText(QStringLiteral("Apples"));
        dialog->accept();
    });
    window->ButtonClick(Command::FilterItems);
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.sTextLabel->text(), "Number of records: 1");

    // Panel 1 is emptied so that the sort text read afterwards can only come from the
    // WM_SORTSTATUS message.
    window->statusBar()->setPanelText(1, QString());
    PostAppMessage(window, WM_SORTSTATUS);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->statusBar()->panelText(1), "Sorted by: Number");
}

}  // namespace
}  // namespace qv::test
