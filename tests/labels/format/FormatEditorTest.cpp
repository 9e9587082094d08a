// The generated form classes the fixture reaches the windows through.
#include "ui_TfrmLabelFormat.h"
#include "ui_TfrmMain.h"

#include "tests/labels/format/FormatEditorFixture.h"

#include "framework/core/Translation.h"
#include "framework/report/PreparedReport.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/controls/TsScrollingPage.h"
#include "framework/widgets/grid/TDBFindDlg.h"
#include "framework/widgets/grid/TscxGrid.h"
#include "framework/widgets/reports/TReportPreview.h"
#include "framework/widgets/services/AppExceptionHandler.h"
#include "labels/LabelDimensionPicture.h"
#include "labels/PaperTypes.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>

#include <map>

namespace qv::test {
namespace {

using FormatEditor = FormatEditorFixture;

// Counts the WM_REFRESHDATA messages a window receives.
class MainRefreshes : public QObject {
public:
    // Counts application messages carrying WM_REFRESHDATA and returns false, so the window still
    // handles every event it is sent.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (const TAppMessage *message = TAppMessage::from(event);
            message && message->number() == WM_REFRESHDATA)
            ++count;
        return false;
    }
    // Read after the events have been processed; it starts at 0 for each instance.
    int count = 0;
};

// Finds a paper type by its exact name with a linear scan; a name not in the list throws with that
// name, so a mistyped case fails the test loudly.
const TPaperType &Paper(const char *name)
{
    for (const TPaperType &paper : PaperTypes())
        if (QLatin1String(paper.name) == QLatin1String(name))
            return paper;
    throw std::runtime_error(name);
}

TEST_F(FormatEditor, OpensOnTheFirstFormatAndStoresNothing)
{
    // Five printer slots; the printer list is expected to show them by position, including the
    // fifth after three empty ones.
    AppSystemSettings.LabelPrinter = {"Zebra", "", "", "", "Shelf printer"};
    openEditor();
    EXPECT_EQ(editor->ui->edPrinter->itemText(0), "Zebra");
    EXPECT_EQ(editor->ui->edPrinter->itemText(4), "Shelf printer");
    EXPECT_EQ(editor->ui->edBarcodeType->count(), 27);
    EXPECT_EQ(editor->windowTitle(), "Label Formats - Style");
    EXPECT_EQ(text("Name"), "Shelf");
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    // One row for each of the 15 field slots of the format.
    EXPECT_EQ(editor->tblLfd().recordCount(), 15);
    editor->tblLfd().first();
    EXPECT_EQ(editor->tblLfd().fieldByName(QStringLiteral("Field")).asString(), "Description");
    ASSERT_TRUE(editor->ui->frxPreview1->preparedReport());
    EXPECT_TRUE(editor->ui->cxPageControl1->isEnabled());

    // A second command brings the same window.
    TfrmLabelFormat *first = editor;
    // A second command must reach the window already open; the pointers are compared, not the
    // titles.
    openEditor();
    EXPECT_EQ(editor, first);

    // Opening and browsing must not write: no stored format gains a user name or modification
    // date.
    const auto stored = storedFormats();
    for (stored->first(); !stored->eof(); stored->next()) {
        EXPECT_TRUE(stored->fieldByName(QStringLiteral("Username")).isNull());
        EXPECT_TRUE(stored->fieldByName(QStringLiteral("DateModified")).isNull());
    }
}

// A language switch while the editor is open keeps its title, so that the command still finds it,
// translates the field grid's captions and the orientations both ways, and leaves names alone.
TEST_F(FormatEditor, FollowsALanguageSwitchWithItsTitleGridAndLists)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    // The guard puts the settings' language and the English texts back even when an assertion ends
    // the test early.
    const auto english = qScopeGuard([] {
        AppSystemSettings.Language = 1;
        SetTextLanguage(QStringLiteral("en"));
    });
    AppSystemSettings.LabelPrinter = {"Zebra", "", "", "", "Print"};
    TfrmLabelFormat &opened = openEditor();
    // Clicks the main window's language button and sends the posted events, so the retranslation
    // has run before anything is checked.
    const auto switchTo = [this](const char *button) {
        window->findChild<QToolButton *>(QLatin1String(button))->click();
        QCoreApplication::sendPostedEvents();
    };
    // Header captions are addressed by the field's index in the table definition.
    const int fontColumn = editor->tblLfd().definition().fieldIndex(QStringLiteral("FontName"));
    const auto fontCaption = [&] {
        return editor->ui->grdLbl->model()->headerData(fontColumn, Qt::Horizontal).toString();
    };
    const int nameColumn = formats().definition().fieldIndex(QStringLiteral("Name"));
    const auto listCaption = [&] {
        return editor->ui->grdFmt->model()->headerData(nameColumn, Qt::Horizontal).toString();
    };
    // French first and English second, so the loop checks the switch both ways and ends back in
    // English.
    const struct {
        const char *button;
        const char *title;
        const char *fontCaption;
        const char *listCaption;
        const char *landscape;
    } languages[] = {{"btnFrench", "Formats d'étiquettes - Style", "Police", "Nom", "Paysage"},
                     {"btnEnglish", "Label Formats - Style", "Font Name", "Name", "Landscape"}};
    for (const auto &language : languages) {
        SCOPED_TRACE(language.button);
        switchTo(language.button);
        EXPECT_EQ(editor->windowTitle(), QString::fromUtf8(language.title));
        EXPECT_EQ(fontCaption(), QString::fromUtf8(language.fontCaption));
        EXPECT_EQ(listCaption(), QString::fromUtf8(language.listCaption));
        EXPECT_EQ(editor->ui->edOrientation->itemText(1), QString::fromUtf8(language.landscape));
        // Printer names are the user's own and are expected to stay untranslated.
        EXPECT_EQ(editor->ui->edPrinter->itemText(0), "Zebra");
        EXPECT_EQ(editor->ui->edPrinter->itemText(4), "Print");
        openEditor();
        EXPECT_EQ(editor, &opened);
    }
}

// The format list's filter row keeps the formats whose name holds what is typed, letter case
// aside, and the editor moves to the first of them; hidden columns have no box.
TEST_F(FormatEditor, TheFormatListsFilterRowFindsFormatsByAPieceOfTheirName)
{
    // The setting asks for case-sensitive filtering, yet "MAL" is expected to find "Small", so the
    // filter row ignores letter case regardless.
    AppSystemSettings.GridFilterCaseInsensitive = false;
    openEditor();
    TscxGrid &list = *editor->ui->grdFmt;
    // Finds the filter box named after the column's position in the header; a field the table
    // lacks gives null.
    const auto boxOf = [&](const char *field) {
        for (int column = 0; column < formats().fieldCount(); ++column)
            if (formats().field(column).name() == QLatin1String(field))
                return list.horizontalHeader()->findChild<QLineEdit *>(
                    QStringLiteral("edFilter%1").arg(column));
        return static_cast<QLineEdit *>(nullptr);
    };
    QLineEdit *name = boxOf("Name");
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isVisible());
    // The hidden column's box is dereferenced directly, so it must exist and only be hidden.
    EXPECT_FALSE(boxOf("RecID")->isVisible());

    name->setFocus();
    name->setText(QStringLiteral("MAL"));
    // Return applies the filter; only "Small" holds "mal", leaving one record.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(formats().recordCount(), 1);
    EXPECT_EQ(text("Name"), "Small");
    // The box marks itself as filtering through a dynamic property.
    EXPECT_TRUE(name->property("filtered").toBool());

    // An empty filter brings both formats back and the editor returns to the first by name,
    // "Shelf".
    name->setText(QString());
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(formats().recordCount(), 2);
    EXPECT_EQ(text("Name"), "Shelf");
}

TEST_F(FormatEditor, AnotherFormatRefillsTheFieldGrid)
{
    openEditor();
    // The events run so the field grid and preview have followed the move to "Small" before they
    // are read.
    formats().locate(QStringLiteral("Name"), {QStringLiteral("Small")});
    QCoreApplication::processEvents();
    TMemTable &grid = editor->tblLfd();
    grid.locate(QStringLiteral("RecId"), {2});
    // "Small" has a 36 mm field 2 and a 40 mm wide page, against 54 mm for "Shelf" read after the
    // search.
    EXPECT_DOUBLE_EQ(grid.fieldByName(QStringLiteral("Width")).asFloat(), 36);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    ASSERT_TRUE(editor->ui->frxPreview1->preparedReport());
    EXPECT_DOUBLE_EQ(editor->ui->frxPreview1->preparedReport()->pages.at(0).widthMm, 40);

    // The search finds formats.
    auto *search = editor->findChild<TDBFindDlg *>(QStringLiteral("DBFindDlg1"));
    ASSERT_TRUE(search);
    // The search text is lower case, so it is matched regardless of case.
    search->setFindText(QStringLiteral("shelf"));
    search->findNext();
    EXPECT_EQ(text("Name"), "Shelf");
    QCoreApplication::processEvents();
    grid.locate(QStringLiteral("RecId"), {2});
    EXPECT_DOUBLE_EQ(grid.fieldByName(QStringLiteral("Width")).asFloat(), 54);
}

TEST_F(FormatEditor, InsertedFormatHasTheNewFormatLayout)
{
    openEditor();
    navigate(TNavigateBtn::nbInsert);
    ASSERT_EQ(formats().state(), TDataSetState::Insert);
    // Every one of the 15 slots must carry the same new-format defaults.
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(number(QStringLiteral("Field%1X").arg(n)), 0);
        EXPECT_EQ(number(QStringLiteral("Field%1W").arg(n)), 120);
        EXPECT_EQ(number(QStringLiteral("Field%1Align").arg(n)), 0);
        EXPECT_EQ(number(QStringLiteral("Field%1Size").arg(n)), 8);
        EXPECT_EQ(text(QStringLiteral("Field%1Font").arg(n)), "Arial");
    }
    EXPECT_EQ(number(QStringLiteral("BarcodeW")), 80);
    EXPECT_EQ(number(QStringLiteral("BarcodeH")), 40);
    EXPECT_EQ(number(QStringLiteral("ImageW")), 40);
    EXPECT_EQ(number(QStringLiteral("ImageH")), 40);
    EXPECT_TRUE(editor->ui->cxPageControl1->isEnabled());
    EXPECT_TRUE(editor->updatePreviewScreen());
}

TEST_F(FormatEditor, SizeChecksRefuseOnlyZero)
{
    // A null refusal means the post is expected to store the format without a message box.
    struct Case {
        double paperWidth, paperHeight, width, height;
        const char *refusal;  // null: stored
    };
    // The third case has a negative width and a height below one yet is stored, so only exactly
    // zero is refused.
    const Case cases[] = {
        {0, 50, 0, 30, "Paper width or height cannot be zero."},
        {60, 50, 40, 0, "Label width or height cannot be zero."},
        {-1, 0.5, 40, 30, nullptr},
    };
    openEditor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paperWidth);
        // Cleared for each case, so the box count below covers only this post.
        boxes.boxes.clear();
        navigate(TNavigateBtn::nbInsert);
        formats().fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("NEW"));
        formats().fieldByName(QStringLiteral("PaperWidth")).setAsFloat(c.paperWidth);
        formats().fieldByName(QStringLiteral("PaperHeight")).setAsFloat(c.paperHeight);
        formats().fieldByName(QStringLiteral("Width")).setAsFloat(c.width);
        formats().fieldByName(QStringLiteral("Height")).setAsFloat(c.height);
        navigate(TNavigateBtn::nbPost);
        if (c.refusal) {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            EXPECT_EQ(boxes.boxes[0].heading, c.refusal);
            // A refused post keeps the insert open with the typed values; it is cancelled so the
            // next case starts from browse.
            EXPECT_EQ(formats().state(), TDataSetState::Insert);
            EXPECT_EQ(number(QStringLiteral("PaperWidth")), c.paperWidth);
            formats().cancel();
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_EQ(formats().state(), TDataSetState::Browse);
            // A stored post stamps the user name and a modification date.
            EXPECT_EQ(text("Username"), AppSystemSettings.Username);
            EXPECT_FALSE(formats().fieldByName(QStringLiteral("DateModified")).isNull());
        }
    }
    // Two formats at the start plus the one accepted case.
    EXPECT_EQ(storedFormats()->recordCount(), 3);
}

// A build comes back to its format by storing it; a refusal then must leave the editor usable
// with the format still being edited.
TEST_F(FormatEditor, RefusedPostDuringAPreviewBuildLeavesTheEditorUnlocked)
{
    openEditor();
    // Paper width 0 is pending next to a changed description, so the build's post is refused.
    formats().edit();
    formats().fieldByName(QStringLiteral("PaperWidth")).setAsFloat(0);
    formats().fieldByName(QStringLiteral("Description")).setAsString(QStringLiteral("changed"));
    // The command builds the preview, which first posts the pending edit.
    editor->ButtonClick(Command::AllFrameLines);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Paper width or height cannot be zero.");
    // After the refusal the window, list and cursor must all be back to normal, so the build's
    // busy state is undone on the refusal path too.
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_FALSE(editor->ui->grdFmt->isUpdating());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(editor->updatePreviewScreen());
    EXPECT_EQ(formats().state(), TDataSetState::Edit);
    EXPECT_EQ(number(QStringLiteral("PaperWidth")), 0);
    EXPECT_EQ(text("Description"), "changed");

    // Mended, the next build stores it.
    formats().fieldByName(QStringLiteral("PaperWidth")).setAsFloat(58);
    // With the width mended the next build's post succeeds and keeps the changed description.
    editor->ButtonClick(Command::NoFrameLines);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_EQ(text("Description"), "changed");
}

// Leaving a format that the size checks refuse, by any command, tells the check's own message
// once, as the Post button does, and keeps the format being edited: the refusal is no failure of
// the program.
TEST_F(FormatEditor, EveryWayOutOfARefusedFormatTellsTheCheckOnce)
{
    openEditor();
    TscxGrid &list = *editor->ui->grdFmt;
    const int nameColumn = formats().definition().fieldIndex(QStringLiteral("Name"));
    // Each command is named for the trace and run through a closure, so one loop drives them all.
    const struct {
        const char *command;
        std::function<void()> run;
    } commands[] = {
        {"Duplicate", [&] { editor->ButtonClick(Command::DuplicateFormat); }},
        {"Template",
         [&] {
             // The template dialog is confirmed with its defaults; the refusal must come before
             // any new format is made.
             whenOpen<TdlgLabelSet>([](TdlgLabelSet &dialog) {
                 dialog.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
             });
             editor->ButtonClick(Command::FormatFromTemplate);
         }},
        {"Next", [&] { navigate(TNavigateBtn::nbNext); }},
        {"Insert", [&] { navigate(TNavigateBtn::nbInsert); }},
        {"Refresh", [&] { navigate(TNavigateBtn::nbRefresh); }},
        {"format list", [&] { list.setCurrentIndex(list.model()->index(1, nameColumn)); }},
    };
    for (const auto &command : commands) {
        SCOPED_TRACE(command.command);
        boxes.boxes.clear();
        formats().edit();
        formats().fieldByName(QStringLiteral("PaperWidth")).setAsFloat(0);
        // What a command lets out goes to the program's handler, as from a click.
        try {
            command.run();
        } catch (...) {
            HandleAppException(std::current_exception());
            ShowPendingExceptionBoxes();
        }
        // Exactly one box per command, not one from the check and another from a failure.
        ASSERT_EQ(boxes.boxes.size(), 1u);
        EXPECT_EQ(boxes.boxes[0].heading, "Paper width or height cannot be zero.");
        EXPECT_EQ(formats().state(), TDataSetState::Edit);
        // Still on "Shelf": the refusal stopped the move as well as the store.
        EXPECT_EQ(text("Name"), "Shelf");
        formats().cancel();
    }
    // Nothing was stored by any command: the count is still the two formats of the fixture.
    EXPECT_EQ(storedFormats()->recordCount(), 2);
}

TEST_F(FormatEditor, PaperTypeFixesTheSizesItHas)
{
    // The stored sizes are what the format keeps when the paper type has no size of its own.
    struct Case {
        const char *paper;
        double storedWidth, storedHeight;
        bool widthEditable, heightEditable;
    };
    // The empty entry names no paper, so both sizes stay editable and unchanged.
    const Case cases[] = {
        {"A4 210 x 297 mm", 58, 40, false, false},
        {"140 mm fanfold", 58, 40, false, true},
        {"", 58, 40, true, true},
    };
    openEditor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paper);
        const TPaperType &paper = Paper(c.paper);
        QComboBox &list = *editor->ui->edPaperType;
        const int index = list.findText(QLatin1String(c.paper));
        ASSERT_GE(index, 0);
        list.setCurrentIndex(index);
        // setCurrentIndex does not emit activated, so the signal is emitted by hand as a user's
        // pick would.
        emit list.activated(index);
        // The paper's size is divided by ten to compare with the format's millimetres; a paper
        // with 0 there leaves the stored 58.
        EXPECT_NEAR(number(QStringLiteral("PaperWidth")),
                    paper.width > 0 ? paper.width / 10.0 : c.storedWidth, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("PaperHeight")),
                    paper.height > 0 ? paper.height / 10.0 : c.storedHeight, 1e-9);
        EXPECT_EQ(editor->ui->edPaperWidth->isEnabled(), c.widthEditable);
        EXPECT_EQ(editor->ui->edPaperHeight->isEnabled(), c.heightEditable);
        // Cancelled so each case starts from the stored format.
        formats().cancel();
    }

    // Within 0.009 mm of the paper the format is not touched.
    const TPaperType &a4 = Paper("A4 210 x 297 mm");
    formats().edit();
    formats().fieldByName(QStringLiteral("PaperWidth")).setAsFloat(a4.width / 10.0 + 0.005);
    formats().fieldByName(QStringLiteral("PaperHeight")).setAsFloat(a4.height / 10.0);
    formats().post();
    QComboBox &list = *editor->ui->edPaperType;
    const int index = list.findText(QStringLiteral("A4 210 x 297 mm"));
    list.setCurrentIndex(index);
    emit list.activated(index);
    // The 0.005 mm difference is kept rather than snapped to the paper's size.
    EXPECT_NEAR(number(QStringLiteral("PaperWidth")), a4.width / 10.0 + 0.005, 1e-9);
}

TEST_F(FormatEditor, ImageFileAndImageFieldExcludeEachOther)
{
    openEditor();
    TDBEdit &file = *editor->ui->edImageFieldName;
    QComboBox &field = *editor->ui->edImageField;
    const int imageFile = field.findText(QStringLiteral("ImageFile"));
    ASSERT_GE(imageFile, 0);
    // Choosing the ImageFile field stores its name in ImageF and disables the file box.
    field.setCurrentIndex(imageFile);
    emit field.activated(imageFile);
    EXPECT_EQ(text("ImageF"), "ImageFile");
    EXPECT_FALSE(file.isEnabled());

    // Index 0 clears the field choice, which enables the file box again.
    field.setCurrentIndex(0);
    emit field.activated(0);
    EXPECT_TRUE(file.isEnabled());
    file.setText(QStringLiteral("/pictures/logo.jpg"));
    // setText does not emit textEdited, so the signal is emitted by hand as typing would.
    emit file.textEdited(file.text());
    // commitText writes the box into the Image column; it returns false when that fails.
    ASSERT_TRUE(file.commitText());
    EXPECT_EQ(text("Image"), "/pictures/logo.jpg");
    EXPECT_TRUE(text("ImageF").isEmpty());
    // Once a file name is set, the field choice is disabled.
    EXPECT_FALSE(field.isEnabled());
}

// A picture chosen through Browse is taken as a typed name is: one the column cannot hold is
// refused with the field's own message and changes nothing.
TEST_F(FormatEditor, BrowseTakesAPictureAsTypingDoes)
{
    // The directory and the pictures in it are removed when the test ends.
    const QTemporaryDir pictures;
    const QDir folder(pictures.path());
    // A nested folder makes the full path long enough for the column to refuse it.
    const QString nested =
        QStringLiteral("shop pictures/labels for the shelves of the dairy aisle");
    ASSERT_TRUE(folder.mkpath(nested));
    const struct {
        const char *what;
        QString picture;
        bool taken;
    } cases[] = {
        {"a short name", folder.filePath(QStringLiteral("logo.png")), true},
        {"a name longer than the column", folder.filePath(nested + QStringLiteral("/logo.png")),
         false},
    };
    openEditor();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // An empty file is created so the dialog has an existing file to select.
        QFile(c.picture).open(QIODevice::WriteOnly);
        formats().edit();
        // Each case starts with a field chosen and no file, so taking a picture must also clear
        // the field choice.
        formats().fieldByName(QStringLiteral("ImageF")).setAsString(QStringLiteral("ImageFile"));
        formats().fieldByName(QStringLiteral("Image")).setAsString(QString());
        boxes.boxes.clear();
        // Runs once the dialog's own event loop is spinning, selects the picture and accepts as a
        // click on Open would.
        QTimer::singleShot(0, editor, [&] {
            auto *picker = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!picker) {
                ADD_FAILURE() << "no picture picker";
                return;
            }
            picker->selectFile(c.picture);
            QMetaObject::invokeMethod(picker, "accept");
        });
        // What the command lets out goes to the program's handler, as from a click.
        try {
            // The click blocks in the file dialog until the timer above accepts it.
            editor->ui->btnBrowse->click();
        } catch (...) {
            HandleAppException(std::current_exception());
            ShowPendingExceptionBoxes();
        }
        if (c.taken) {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_EQ(text("Image"), c.picture);
            EXPECT_TRUE(text("ImageF").isEmpty());
        } else {
            ASSERT_EQ(boxes.boxes.size(), 1u);
            // Only the start of the heading is fixed; the rest is printed on failure.
            EXPECT_TRUE(boxes.boxes[0].heading.startsWith(QStringLiteral("Field 'Image' holds")))
                << boxes.boxes[0].heading.toStdString();
            EXPECT_TRUE(text("Image").isEmpty());
            EXPECT_EQ(text("ImageF"), "ImageFile");
            // The refused path also leaves the file box empty.
            EXPECT_TRUE(editor->ui->edImageFieldName->text().isEmpty());
        }
        formats().cancel();
    }
}

TEST_F(FormatEditor, ZoomStepsByATenthWithinTheMainWindowsBounds)
{
    openEditor();
    TReportPreview &preview = *editor->ui->frxPreview1;
    // From 1.0 one step in gives 1.1 and one step out returns to 1.0.
    preview.setZoom(1.0);
    editor->ui->btnZoomIn->click();
    EXPECT_NEAR(preview.zoom(), 1.1, 1e-9);
    editor->ui->btnZoomOut->click();
    EXPECT_NEAR(preview.zoom(), 1.0, 1e-9);
    // From 0.15 a step out would give 0.05, below the bound, so it stops at 0.1 and the second
    // step leaves it there.
    preview.setZoom(0.15);
    editor->ui->btnZoomOut->click();
    editor->ui->btnZoomOut->click();
    EXPECT_NEAR(preview.zoom(), 0.1, 1e-9);
    // From 9.95 a step in would give 10.05, above the bound, so it stops at 10.0.
    preview.setZoom(9.95);
    editor->ui->btnZoomIn->click();
    EXPECT_NEAR(preview.zoom(), 10.0, 1e-9);
}

TEST_F(FormatEditor, FrameCommands)
{
    openEditor();
    // The left line button toggles: a second click turns the line off again.
    editor->ui->btnLeftLine->click();
    EXPECT_TRUE(editor->frameLines().left);
    editor->ui->btnLeftLine->click();
    EXPECT_FALSE(editor->frameLines().left);
    editor->ui->btnAllLines->click();
    const TPreviewFrameLines all = editor->frameLines();
    EXPECT_TRUE(all.left && all.right && all.top && all.bottom);
    editor->ui->btnNoFrame->click();
    const TPreviewFrameLines none = editor->frameLines();
    EXPECT_FALSE(none.left || none.right || none.top || none.bottom);
    // The frame buttons alone leave the format in browse.
    EXPECT_EQ(formats().state(), TDataSetState::Browse);

    // A size being typed is stored by the command's build, and the preview shows it.
    QApplication::setActiveWindow(editor);
    TDBEdit &paperWidth = *editor->ui->edPaperWidth;
    paperWidth.setFocus();
    ASSERT_TRUE(paperWidth.hasFocus());
    // Selecting everything first makes the typed "61" replace the width instead of adding to it.
    paperWidth.selectAll();
    QTest::keyClicks(&paperWidth, QStringLiteral("61"));
    // The build stores the text still being typed, so the format and the preview both show 61 mm.
    editor->ButtonClick(Command::NoFrameLines);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_EQ(number(QStringLiteral("PaperWidth")), 61);
    EXPECT_DOUBLE_EQ(editor->ui->frxPreview1->preparedReport()->pages.at(0).widthMm, 61);
}

TEST_F(FormatEditor, DuplicateCopiesTheFormatUnnamedAndUnstored)
{
    openEditor();
    const double width = number(QStringLiteral("PaperWidth"));
    // The copy is an insert with no name, description or record id, but the source's sizes.
    editor->ButtonClick(Command::DuplicateFormat);
    EXPECT_EQ(formats().state(), TDataSetState::Insert);
    EXPECT_EQ(text("Name"), "");
    EXPECT_EQ(text("Description"), "");
    EXPECT_TRUE(formats().fieldByName(QStringLiteral("RecID")).isNull());
    EXPECT_EQ(number(QStringLiteral("PaperWidth")), width);
    formats().fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("COPY"));
    navigate(TNavigateBtn::nbPost);
    ASSERT_EQ(formats().state(), TDataSetState::Browse);
    // The copy's fields are the source's, from the field grid.
    EXPECT_EQ(text("Field1"), "Description");
    // The copy also carries all 15 field rows.
    EXPECT_EQ(editor->tblLfd().recordCount(), 15);
}

TEST_F(FormatEditor, TemplateStoresANewFormatOfTheStock)
{
    openEditor();
    // Cancelling the template dialog makes nothing: still browsing and still two formats.
    whenOpen<TdlgLabelSet>([](TdlgLabelSet &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    editor->ButtonClick(Command::FormatFromTemplate);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_EQ(storedFormats()->recordCount(), 2);

    // First row button and first include button, the dialog's two-row and no-include choices.
    createFromTemplate(QStringLiteral("5160=Address"), 0, 0);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_TRUE(editor->isEnabled());
    ASSERT_TRUE(formats().locate(QStringLiteral("Name"), {QStringLiteral("5160=Addre")}));
    // The description joins the stock with its row choice.
    EXPECT_EQ(text("Description"), "5160=Address Two Rows");
    EXPECT_EQ(number(QStringLiteral("PaperType")), 1);
    EXPECT_NEAR(number(QStringLiteral("PaperWidth")), 215.9, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("PaperHeight")), 279.4, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("MarginLeft")), 4.8, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("Width")), 66.7, 1e-9);
    EXPECT_EQ(number(QStringLiteral("NoofColumns")), 3);
    EXPECT_EQ(number(QStringLiteral("NoofRows")), 10);
    // Slots 1 to 4 are printed and 5 to 15 are not, while all keep the 120 width of a new format.
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(formats().fieldByName(QStringLiteral("PrintField%1").arg(n)).asBoolean(), n <= 4)
            << n;
        EXPECT_EQ(number(QStringLiteral("Field%1W").arg(n)), 120) << n;
    }
    EXPECT_FALSE(formats().fieldByName(QStringLiteral("PrintBarcode")).asBoolean());
    // The new format has been stored, not left pending.
    EXPECT_EQ(storedFormats()->recordCount(), 3);
    EXPECT_EQ(editor->tblLfd().recordCount(), 15);

    // The main window is told to read its lists again.
    MainRefreshes refreshes;
    window->installEventFilter(&refreshes);
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes.count, 1);
}

// The new format stays the one shown, wherever its name sorts among the stored ones, so that what
// the user sets next (its printer, its design) goes to it.
TEST_F(FormatEditor, TemplateShowsTheNewFormat)
{
    openEditor();
    // Row button 0 with include button 1, the barcode choice.
    createFromTemplate(QStringLiteral("Tail Reg."), 0, 1);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_EQ(text("Name"), "Tail Reg.");
    // The name box shows the new format too, not only the table's current record.
    EXPECT_EQ(editor->ui->cxDBTextEdit1->text(), "Tail Reg.");
}

TEST_F(FormatEditor, PagesWaitForAFormat)
{
    // The table is emptied before the editor opens, so it opens with no format.
    const auto stored = storedFormats();
    while (!stored->isEmpty()) stored->deleteRecord();
    openEditor();
    EXPECT_FALSE(editor->ui->cxPageControl1->isEnabled());
    // With no format there is no preview, and updatePreviewScreen reports false.
    EXPECT_FALSE(editor->ui->frxPreview1->preparedReport());
    EXPECT_FALSE(editor->updatePreviewScreen());
    navigate(TNavigateBtn::nbInsert);
    EXPECT_TRUE(editor->ui->cxPageControl1->isEnabled());
    EXPECT_TRUE(editor->updatePreviewScreen());

    // Typed names are upper case.
    editor->ui->cxDBTextEdit1->setFocus();
    // The name is typed in lower case and shown in upper case.
    QTest::keyClicks(editor->ui->cxDBTextEdit1, QStringLiteral("bin 4"));
    EXPECT_EQ(editor->ui->cxDBTextEdit1->text(), "BIN 4");
    // Cancelling the only insert leaves the table empty and the pages disabled again.
    navigate(TNavigateBtn::nbCancel);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_TRUE(formats().isEmpty());
    EXPECT_FALSE(editor->ui->cxPageControl1->isEnabled());
}

// The Label Dimension page explains its measures with a picture beside the editors.
TEST_F(FormatEditor, TheLabelDimensionPageShowsItsPictureBesideTheEditors)
{
    openEditor().resize(1100, 760);
    editor->ui->cxPageControl1->setCurrentWidget(editor->ui->cxTabSheet3);
    auto *picture = editor->ui->cxTabSheet3->findChild<QWidget *>(QStringLiteral("Image1"));
    ASSERT_TRUE(picture);
    QCoreApplication::processEvents();
    EXPECT_TRUE(picture->isVisible());
    EXPECT_GE(picture->width(), picture->minimumSizeHint().width());
    EXPECT_GE(picture->height(), picture->minimumSizeHint().height());
    // The picture lies to the right of the top margin box on the same page.
    EXPECT_GT(picture->mapTo(editor->ui->cxTabSheet3, QPoint()).x(),
              editor->ui->edTop->mapTo(editor->ui->cxTabSheet3, QPoint()).x());

    // Counts pixels painted in the text colour; more than 50 shows that lines and captions were
    // drawn, not only a background.
    const QImage drawn = picture->grab().toImage();
    const QColor text = picture->palette().color(QPalette::WindowText);
    int inked = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) inked += drawn.pixelColor(x, y) == text;
    EXPECT_GT(inked, 50) << "the measures and their captions are drawn";
}

// The picture's captions fit the room they are drawn in, in either language: a longer word is
// drawn smaller rather than cut.
TEST_F(FormatEditor, TheLabelDimensionPicturesCaptionsFitTheirRoomInEitherLanguage)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    // The guard puts the English texts back whatever the loop ends in.
    const auto english = qScopeGuard([] { SetTextLanguage(QStringLiteral("en")); });
    const QFont font = openEditor().font();
    for (const char *language : {"en", "fr"}) {
        SetTextLanguage(QLatin1String(language));
        // Each caption carries the pixel size chosen for it; drawn at that size, its width and
        // line height must stay within its room.
        for (const TDimensionCaption &caption : DimensionCaptions(font)) {
            SCOPED_TRACE(testing::Message() << language << " " << caption.text.toStdString());
            QFont drawn = font;
            drawn.setPixelSize(caption.pixelSize);
            EXPECT_LE(QFontMetricsF(drawn).horizontalAdvance(caption.text), caption.room.width());
            EXPECT_LE(QFontMetricsF(drawn).height(), caption.room.height());
        }
    }
}

TEST_F(FormatEditor, DeletingTheLastFormatDisablesThePages)
{
    openEditor();
    // Two deletes remove both fixture formats, leaving the table and storage empty.
    navigate(TNavigateBtn::nbDelete);
    navigate(TNavigateBtn::nbDelete);
    EXPECT_TRUE(formats().isEmpty());
    EXPECT_FALSE(editor->ui->cxPageControl1->isEnabled());
    EXPECT_TRUE(storedFormats()->isEmpty());
}

TEST_F(FormatEditor, ClosingStoresAPendingEditUnlessTheChecksRefuseIt)
{
    openEditor();
    formats().edit();
    // A zero height is pending when the window closes.
    formats().fieldByName(QStringLiteral("Height")).setAsFloat(0);
    editor->close();
    // Posted deferred deletes are run, so a window that did close would be gone and the pointer
    // null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The refusal stopped the close: the window survives with the edit still open.
    ASSERT_TRUE(editor);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Label width or height cannot be zero.");
    EXPECT_EQ(formats().state(), TDataSetState::Edit);
    EXPECT_TRUE(editor->updatePreviewScreen());

    // Mended, the next close stores the pending edit and the window is deleted.
    formats().fieldByName(QStringLiteral("Height")).setAsFloat(33);
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(editor);
    const auto stored = storedFormats();
    ASSERT_TRUE(stored->locate(QStringLiteral("Name"), {QStringLiteral("Shelf")}));
    EXPECT_EQ(stored->fieldByName(QStringLiteral("Height")).asFloat(), 33);
}

TEST_F(FormatEditor, OpeningAFieldCellKeepsANameTheListLacks)
{
    openEditor();
    QAbstractItemModel &model = *editor->ui->grdLbl->model();
    const QModelIndex cell =
        model.index(0, editor->tblLfd().definition().fieldIndex(QStringLiteral("Field")));
    // The lower-case name is not one of the list's entries.
    ASSERT_TRUE(model.setData(cell, QStringLiteral("description"), Qt::EditRole));
    QAbstractItemDelegate &delegate = *editor->ui->grdLbl->itemDelegate();
    QWidget parent;
    // The delegate is driven as the grid would drive it: create the cell editor, load the value,
    // write it back.
    QWidget *cellEditor = delegate.createEditor(&parent, QStyleOptionViewItem(), cell);
    ASSERT_NE(cellEditor, nullptr);
    delegate.setEditorData(cellEditor, cell);
    delegate.setModelData(cellEditor, &model, cell);
    // The name is written back as it was, not replaced by a list entry or emptied.
    EXPECT_EQ(model.data(cell, Qt::EditRole).toString(), "description");
}

TEST_F(FormatEditor, FieldGridEditsReachTheFormatWhenItIsStored)
{
    openEditor();
    QAbstractItemModel &model = *editor->ui->grdLbl->model();
    const int left = editor->tblLfd().definition().fieldIndex(QStringLiteral("Left"));
    // Model row 1 is slot 2; editing it puts the format into edit.
    ASSERT_TRUE(model.setData(model.index(1, left), 6.5, Qt::EditRole));
    EXPECT_EQ(formats().state(), TDataSetState::Edit);
    EXPECT_EQ(model.rowCount(), 15);

    // The row reached the format, so a build stores it with the format.
    editor->ButtonClick(Command::ToggleLeftFrameLine);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_EQ(number(QStringLiteral("Field2X")), 6.5);

    // A cancel takes a row typed afterwards back out of the grid.
    ASSERT_TRUE(model.setData(model.index(1, left), 7.5, Qt::EditRole));
    navigate(TNavigateBtn::nbCancel);
    // After the cancel the grid reads 6.5 again, the stored value.
    EXPECT_EQ(model.data(model.index(1, left), Qt::EditRole).toDouble(), 6.5);
    EXPECT_EQ(number(QStringLiteral("Field2X")), 6.5);

    // A new format starts from its own rows, not from the ones of the format left.
    navigate(TNavigateBtn::nbInsert);
    // A new format's rows come from its own defaults, so slot 2 no longer shows 6.5.
    EXPECT_NE(model.data(model.index(1, left), Qt::EditRole).toDouble(), 6.5);
    formats().cancel();
}

// A field whose display format does not fit its value: the editor's preview of it fails.
constexpr const char *UnpreviewableFormat = "N%.2f";

// Makes slot 1 print the given field and display format and posts the grid row; an assert that
// fails returns from this helper only.
void SetFirstField(TDataSet &grid, const QString &field, const QString &format)
{
    ASSERT_TRUE(grid.locate(QStringLiteral("RecId"), {1}));
    grid.edit();
    grid.fieldByName(QStringLiteral("Print")).setAsBoolean(true);
    grid.fieldByName(QStringLiteral("Field")).setAsString(field);
    grid.fieldByName(QStringLiteral("Format")).setAsString(format);
    grid.post();
}

// The main window prints with what the editor stored, also when the editor cannot preview it.
TEST_F(FormatEditor, MainWindowReadsAStoredFormatWhateverThePreviewDid)
{
    // The command lets through whatever the editor throws; here the main window is on "Shelf".
    runFormatsCommand();
    ASSERT_TRUE(editor);
    ASSERT_EQ(window->tblFmt().fieldByName(QStringLiteral("Name")).asString(), "Shelf");
    SetFirstField(editor->tblLfd(), QStringLiteral("Price"), QLatin1String(UnpreviewableFormat));
    formats().fieldByName(QStringLiteral("PaperWidth")).setAsFloat(61);
    // The post throws, yet the format leaves edit: it was stored before the preview failed.
    EXPECT_ANY_THROW(formats().post());
    ASSERT_EQ(formats().state(), TDataSetState::Browse);
    // The events run so the main window can read the formats again.
    QCoreApplication::processEvents();
    EXPECT_EQ(window->tblFmt().fieldByName(QStringLiteral("PaperWidth")).asFloat(), 61);
    EXPECT_EQ(window->tblFmt().fieldByName(QStringLiteral("Field1Format")).asString(),
              QLatin1String(UnpreviewableFormat));
}

TEST_F(FormatEditor, MainWindowHearsOfFormatsAfterAFailedFirstPreview)
{
    {
        // The bad display format is stored before the editor opens, so the editor's first preview
        // meets it.
        const auto stored = storedFormats();
        ASSERT_TRUE(stored->locate(QStringLiteral("Name"), {QStringLiteral("Shelf")}));
        stored->edit();
        stored->fieldByName(QStringLiteral("PrintField1")).setAsBoolean(true);
        stored->fieldByName(QStringLiteral("Field1")).setAsString(QStringLiteral("Price"));
        stored->fieldByName(QStringLiteral("Field1Format"))
            .setAsString(QLatin1String(UnpreviewableFormat));
        stored->post();
    }
    // The command throws from the first preview, but its scope guard still hands over the opened
    // editor.
    EXPECT_ANY_THROW(runFormatsCommand());
    ASSERT_TRUE(editor);

    // Mended in the editor, the format is stored and the main window reads it.
    SetFirstField(editor->tblLfd(), QStringLiteral("Price"), QString());
    formats().fieldByName(QStringLiteral("PaperWidth")).setAsFloat(61);
    navigate(TNavigateBtn::nbPost);
    ASSERT_EQ(formats().state(), TDataSetState::Browse);
    QCoreApplication::processEvents();
    EXPECT_EQ(window->tblFmt().fieldByName(QStringLiteral("PaperWidth")).asFloat(), 61);
    // The main window reads both the new width and the emptied format.
    EXPECT_EQ(window->tblFmt().fieldByName(QStringLiteral("Field1Format")).asString(), "");
}

// The format list keeps the layout the user left, puts the name first and searches by it.
TEST_F(FormatEditor, FormatListLayoutAndSearch)
{
    // Names as the editor stores them, in upper case.
    storeFormat(QStringLiteral("BIN 4"), 50, 30);
    storeFormat(QStringLiteral("ROLL 2"), 50, 30);
    openEditor();
    TscxGrid *list = editor->ui->grdFmt;
    QHeaderView &header = *list->horizontalHeader();
    const int name = formats().definition().fieldIndex(QStringLiteral("Name"));
    const int description = formats().definition().fieldIndex(QStringLiteral("Description"));
    // The name column is expected first on screen, whatever its place in the table.
    EXPECT_EQ(header.logicalIndex(0), name);
    // The description is shown and the name widened before closing, to see both come back.
    header.setSectionHidden(description, false);
    header.resizeSection(name, 210);
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(editor);

    openEditor();
    list = editor->ui->grdFmt;
    QHeaderView &reopened = *list->horizontalHeader();
    EXPECT_FALSE(reopened.isSectionHidden(description));
    EXPECT_EQ(reopened.sectionSize(name), 210);
    EXPECT_EQ(reopened.logicalIndex(0), name);

    // Typing in the list finds a format by its name.
    QApplication::setActiveWindow(editor);
    list->setFocus();
    // "ro" is typed in lower case; the list moves to "ROLL 2" and keeps the key in upper case.
    QTest::keyClicks(list, QStringLiteral("ro"));
    EXPECT_EQ(text("Name"), "ROLL 2");
    EXPECT_EQ(list->searchKey(), "RO");
    // The window's status bar tells what is searched and how the list is sorted, also when asked
    // again.
    QCoreApplication::processEvents();
    ASSERT_TRUE(editor->statusBar());
    EXPECT_EQ(editor->statusBar()->panelText(0), "Search by: RO");
    // Panel 1 is emptied first, so the next check shows that WM_SORTSTATUS fills it again.
    editor->statusBar()->setPanelText(1, QString());
    PostAppMessage(editor, WM_SORTSTATUS);
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->statusBar()->panelText(1), "Sorted by: Name");

    // Resetting the columns hides the description again and keeps the name first.
    list->popMenuClick(TscxGrid::ResetColumnsTag);
    EXPECT_TRUE(reopened.isSectionHidden(description));
    EXPECT_FALSE(reopened.isSectionHidden(name));
    EXPECT_EQ(reopened.logicalIndex(0), name);
}

// Counts the view's complaints about editors it no longer holds, a sign of a cell stored into
// rows that were read again under it.
class ForeignEditorWarnings {
public:
    // Resets the count and installs the handler, keeping the previous one to pass messages on and
    // to put back in the destructor.
    ForeignEditorWarnings()
    {
        s_count = 0;
        s_previous = qInstallMessageHandler(&record);
    }
    ~ForeignEditorWarnings() { qInstallMessageHandler(s_previous); }
    int count() const { return s_count; }

private:
    static void record(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        // Counts only Qt warnings holding this text; every message still goes on to the previous
        // handler.
        if (text.contains(QLatin1String("an editor that does not belong to this view")))
            ++s_count;
        if (s_previous)
            s_previous(type, context, text);
    }
    // Static because a Qt message handler is a plain function; two instances alive at once would
    // share one count.
    static inline int s_count = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

// The field group columns of a stored format, slot by slot.
std::map<QString, QVariant> StoredFieldSlots(const QString &name)
{
    // A separate table, so the values come from storage, not from the editor.
    const auto stored = NewAppTable(QLatin1String(FormatsTableName), QStringLiteral("Name"), true);
    EXPECT_TRUE(stored->locate(QStringLiteral("Name"), {name}));
    std::map<QString, QVariant> groups;
    for (int i = 0; i < stored->fieldCount(); ++i) {
        const QString column = stored->field(i).name();
        // Keeps every column starting with Field or PrintField, fonts, sizes and formats included,
        // keyed by column name.
        if (column.startsWith(QLatin1String("Field")) ||
            column.startsWith(QLatin1String("PrintField")))
            groups[column] = stored->field(i).value();
    }
    return groups;
}

// The field grid edited as a user does, one row by the mouse and Enter, another by the keyboard
// and left open when Post is clicked: each row lands in its own slot and nothing else changes.
TEST_F(FormatEditor, PostStoresEveryFieldRowAsShown)
{
    const ForeignEditorWarnings warnings;
    // The expected map is the stored format with only the two edited values changed.
    std::map<QString, QVariant> expected = StoredFieldSlots(QStringLiteral("Shelf"));
    expected[QStringLiteral("Field2X")] = 6.5;
    expected[QStringLiteral("Field5W")] = 33.0;

    openEditor();
    editor->resize(1100, 760);
    editor->ui->cxPageControl1->setCurrentWidget(editor->ui->cxTabSheet1);
    QApplication::setActiveWindow(editor);
    QCoreApplication::processEvents();
    TGridView &grid = *editor->ui->grdLbl;
    // Scrolls the cell into view first, since visualRect of a cell off screen is not where a click
    // would land.
    const auto cell = [&](int slot, const char *field) {
        const QModelIndex index = grid.model()->index(
            slot - 1, editor->tblLfd().definition().fieldIndex(QLatin1String(field)));
        grid.scrollTo(index);
        return grid.visualRect(index).center();
    };
    // Selects all in the focused cell editor and types, so the text replaces the old value.
    const auto typeOver = [](const QString &text) {
        QWidget *typing = QApplication::focusWidget();
        QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(typing, text);
        return typing;
    };

    // A click makes the cell current and a double click opens its editor.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell(2, "Left"));
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell(2, "Left"));
    QTest::keyClick(typeOver(QStringLiteral("6.5")), Qt::Key_Return);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell(5, "Width"));
    // F2 opens the slot 5 width editor, which is left open when Post is clicked.
    QTest::keyClick(&grid, Qt::Key_F2);
    typeOver(QStringLiteral("33"));
    // The open editor proves the value is still only typed when Post is clicked.
    ASSERT_TRUE(grid.indexWidget(grid.currentIndex()));

    QTest::mouseClick(editor->ui->sDBNavEditPanel1->sDBNavigator->button(TNavigateBtn::nbPost),
                      Qt::LeftButton);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    const std::map<QString, QVariant> stored = StoredFieldSlots(QStringLiteral("Shelf"));
    // Every field column is compared, so a value stored into a wrong slot also fails.
    for (const auto &[column, value] : expected) {
        EXPECT_EQ(stored.at(column), value)
            << column.toStdString() << ": " << stored.at(column).toString().toStdString();
    }
    // Zero warnings, showing no cell editor outlived the rows it belonged to.
    EXPECT_EQ(warnings.count(), 0);
}

// The field grid on its page, the window active, and a cell's centre by slot and field.
class FieldGridFixture : public FormatEditorFixture {
protected:
    // Opens the editor at a size where the grid shows, with the field page current and the window
    // active for keyboard input.
    TGridView &showFieldGrid()
    {
        openEditor().resize(1100, 760);
        editor->ui->cxPageControl1->setCurrentWidget(editor->ui->cxTabSheet1);
        QApplication::setActiveWindow(editor);
        QCoreApplication::processEvents();
        return *editor->ui->grdLbl;
    }
    // Slot numbers count from 1, grid rows from 0.
    QModelIndex cell(int slot, const char *field) const
    {
        return editor->ui->grdLbl->model()->index(
            slot - 1, editor->tblLfd().definition().fieldIndex(QLatin1String(field)));
    }
    QPoint centre(const QModelIndex &index) const
    {
        editor->ui->grdLbl->scrollTo(index);
        return editor->ui->grdLbl->visualRect(index).center();
    }
    void openCell(const QModelIndex &index)
    {
        TGridView &grid = *editor->ui->grdLbl;
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, centre(index));
        QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, centre(index));
        // Fails the calling test if the double click did not open the cell's editor.
        ASSERT_TRUE(grid.indexWidget(index));
    }
    QToolButton &postButton() const
    {
        return *editor->ui->sDBNavEditPanel1->sDBNavigator->button(TNavigateBtn::nbPost);
    }
};

// A value picked in a list cell is an edit at once: the format can be posted without Enter.
TEST_F(FieldGridFixture, PickedListValueEnablesPost)
{
    // Each field gets a fresh pass: the grid is shown again and Post starts disabled.
    for (const char *field : {"Field", "Alignment", "FontName"}) {
        SCOPED_TRACE(field);
        showFieldGrid();
        ASSERT_FALSE(postButton().isEnabled());
        openCell(cell(3, field));
        auto *list = qobject_cast<QComboBox *>(editor->ui->grdLbl->indexWidget(cell(3, field)));
        ASSERT_TRUE(list);
        // Key Down picks the next list entry, which must count as an edit straight away.
        QTest::keyClick(list, Qt::Key_Down);
        EXPECT_TRUE(postButton().isEnabled());
        EXPECT_EQ(formats().state(), TDataSetState::Edit);
        QTest::mouseClick(&postButton(), Qt::LeftButton);
        EXPECT_EQ(formats().state(), TDataSetState::Browse);
    }
}

// The list of fields names each with the caption the user gave it in the software preferences; a
// field is stored by its name.
TEST_F(FieldGridFixture, TheFieldListShowsTheUsersCaptionsBesideTheNames)
{
    // The caption for Field3 is set in the defaults table before the grid is shown.
    TTable &defaults = Data->tblDef;
    defaults.edit();
    defaults.fieldByName(QStringLiteral("Field3")).setAsString(QStringLiteral("Price"));
    defaults.post();
    TGridView &grid = showFieldGrid();
    openCell(cell(2, "Field"));
    auto *list = qobject_cast<QComboBox *>(grid.indexWidget(cell(2, "Field")));
    ASSERT_TRUE(list);
    QStringList shown;
    for (int i = 0; i < list->count(); ++i) shown << list->itemText(i);
    // An entry reads as the name followed by the caption in brackets; without a caption only the
    // name shows.
    EXPECT_TRUE(shown.contains("Field3 (Price)")) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains("Field4")) << "a field without a caption shows its name";
    EXPECT_TRUE(shown.contains("ItemCode"));

    list->setCurrentIndex(list->findText(QStringLiteral("Field3 (Price)")));
    QTest::keyClick(list, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The grid stores the bare name, without the caption.
    EXPECT_EQ(grid.model()->data(cell(2, "Field"), Qt::EditRole).toString(), "Field3");
    QTest::mouseClick(&postButton(), Qt::LeftButton);
    EXPECT_EQ(formats().fieldByName(QStringLiteral("Field2")).asString(), "Field3");

    openCell(cell(2, "Field"));
    list = qobject_cast<QComboBox *>(grid.indexWidget(cell(2, "Field")));
    ASSERT_TRUE(list);
    // Reopening the cell finds the stored name's entry again.
    EXPECT_EQ(list->currentText(), "Field3 (Price)") << "the stored name is found again";
}

TEST_F(FieldGridFixture, TabMovesCellByCellAndPostReturnsToTheFirstRow)
{
    TGridView &grid = showFieldGrid();
    // Slot 15's Format is the last row; Tab from it moves to Left in the same row.
    openCell(cell(15, "Format"));
    QWidget *typing = QApplication::focusWidget();
    QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(typing, QStringLiteral("x"));
    QTest::keyClick(typing, Qt::Key_Tab);
    EXPECT_EQ(grid.currentIndex(), cell(15, "Left"));
    EXPECT_TRUE(grid.indexWidget(cell(15, "Left")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(grid.currentIndex(), cell(15, "Top"));
    // The typed "x" reached the format as the cell was left by Tab.
    EXPECT_EQ(formats().fieldByName(QStringLiteral("Field15Format")).asString(), "x");

    QTest::mouseClick(&postButton(), Qt::LeftButton);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    // Post brings the grid and its table back to the first row.
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(editor->tblLfd().recNo(), 1);
}

// A cell still being typed in when the window closes is stored with the format.
TEST_F(FieldGridFixture, ClosingStoresACellBeingTyped)
{
    showFieldGrid();
    openCell(cell(4, "Format"));
    QWidget *typing = QApplication::focusWidget();
    QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
    // The text is typed but not committed when the window closes.
    QTest::keyClicks(typing, QStringLiteral("N%.1f"));
    editor->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(editor);
    const auto stored = storedFormats();
    ASSERT_TRUE(stored->locate(QStringLiteral("Name"), {QStringLiteral("Shelf")}));
    EXPECT_EQ(stored->fieldByName(QStringLiteral("Field4Format")).asString(), "N%.1f");
}

// Every millimetre box shows a three-digit length whole, at the window's smallest size too, and
// the format list the longest name.
TEST_F(FormatEditor, NumbersAndNamesShowWhole)
{
    // A name of wide letters, sorting after the fixture's formats, so it is the last list row.
    storeFormat(QStringLiteral("WWWWWWWWWW"), 50, 30);
    openEditor();
    const QString length = QStringLiteral("215.9 mm");
    // Checked at the opening size and again at the smallest.
    for (const QSize size : {editor->size(), editor->minimumSize()}) {
        SCOPED_TRACE(size.width());
        editor->resize(size);
        for (int page = 0; page < editor->ui->cxPageControl1->count(); ++page) {
            editor->ui->cxPageControl1->setCurrentIndex(page);
            QCoreApplication::processEvents();
            for (TDBEdit *box : editor->findChildren<TDBEdit *>()) {
                // Only visible boxes whose display format ends in " mm" are millimetre boxes.
                if (!box->isVisible() ||
                    !box->property("DisplayFormat").toString().endsWith(QLatin1String(" mm")))
                    continue;
                box->setText(length);
                box->setCursorPosition(int(length.size()));
                // With the cursor at the end, the left edge still maps to position 0, so no part
                // of the text has scrolled out.
                EXPECT_EQ(box->cursorPositionAt(QPoint(0, box->height() / 2)), 0)
                    << box->objectName().toStdString();
                // Nothing of it lies outside the window at its opening size, or outside its
                // page where the page scrolls. (The smallest window is narrower than the
                // barcode page's row of four boxes and captions.)
                const QWidget *within = editor;
                // The nearest scrolling page's content is the area the box must fit in; without
                // one it is the window.
                for (const QWidget *up = box->parentWidget(); up; up = up->parentWidget())
                    if (auto *scrolling = qobject_cast<const TsScrollingPage *>(up)) {
                        within = scrolling->widget();
                        break;
                    }
                const QRect inside(box->mapTo(within, QPoint()), box->size());
                // Containment is checked at the opening size only.
                if (size != editor->minimumSize()) {
                    EXPECT_TRUE(within->rect().contains(inside)) << box->objectName().toStdString();
                }
            }
        }
        TscxGrid &list = *editor->ui->grdFmt;
        ASSERT_TRUE(list.model()->rowCount() > 0);
        const QModelIndex widest =
            list.model()->index(list.model()->rowCount() - 1,
                                formats().definition().fieldIndex(QStringLiteral("Name")));
        ASSERT_EQ(widest.data().toString(), "WWWWWWWWWW");
        // The visible part of the cell must be at least the name's width plus 8 pixels.
        const QRect shown = list.visualRect(widest) & list.viewport()->rect();
        EXPECT_GE(shown.width(),
                  list.fontMetrics().horizontalAdvance(widest.data().toString()) + 8);
    }
}

// "Select Label" names the format the main window builds its label from, also the first one the
// editor makes.
TEST_F(FormatEditor, ChooserNamesTheFormatOfTheLabel)
{
    // No format yet: the first one made in the editor.
    const auto stored = storedFormats();
    while (!stored->isEmpty()) stored->deleteRecord();
    runFormatsCommand();
    ASSERT_TRUE(editor);
    navigate(TNavigateBtn::nbInsert);
    formats().fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("NEW"));
    // All four sizes are 40 so the size checks accept the post.
    for (const char *size : {"PaperWidth", "PaperHeight", "Width", "Height"})
        formats().fieldByName(QLatin1String(size)).setAsFloat(40);
    navigate(TNavigateBtn::nbPost);
    ASSERT_EQ(formats().state(), TDataSetState::Browse);
    QCoreApplication::processEvents();
    // The main window's table and its chooser both follow the first format made.
    EXPECT_EQ(window->tblFmt().fieldByName(QStringLiteral("Name")).asString(), "NEW");
    EXPECT_EQ(window->ui->edFormatLookup->currentText(), "NEW");
}

// The editor's navigator counts the formats after a post and a delete, and when the window is
// retranslated, rescaled or told that a filter changed.
TEST_F(FormatEditor, TheNavigatorCountsTheFormats)
{
    openEditor();
    QLabel &caption = *editor->ui->sDBNavEditPanel1->sTextLabel;
    EXPECT_EQ(caption.text(), "Number of records: 2");
    navigate(TNavigateBtn::nbInsert);
    formats().fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("NEW"));
    for (const char *size : {"PaperWidth", "PaperHeight", "Width", "Height"})
        formats().fieldByName(QLatin1String(size)).setAsFloat(40);
    navigate(TNavigateBtn::nbPost);
    EXPECT_EQ(caption.text(), "Number of records: 3");
    navigate(TNavigateBtn::nbDelete);
    EXPECT_EQ(caption.text(), "Number of records: 2");

    // Each pass stores one more format outside the editor, so the expected count goes 3, 4, 5.
    int count = 2;
    for (const int message : {WM_RETRANSLATE, WM_SCALEFORM, WM_UPDATENAVIGATOR}) {
        SCOPED_TRACE(message);
        storeFormat(QStringLiteral("BEHIND %1").arg(++count), 50, 30);
        formats().refresh();
        QApplication::setActiveWindow(editor);
        // The update message goes to the main window, the others to the editor with the form scale
        // as both arguments.
        if (message == WM_UPDATENAVIGATOR)
            SendAppMessage(window, message);
        else
            SendAppMessage(editor, message, AppSystemSettings.FormScale,
                           AppSystemSettings.FormScale);
        EXPECT_EQ(caption.text(), QStringLiteral("Number of records: %1").arg(count));
    }
}

// Numbers beyond what a label can hold, typed as a user types them, are refused at Post with the
// caption the user sees beside them, in the language shown; the format stays being edited and
// nothing is stored. What the format does not print is not looked at.
class FormatLimitsFixture : public FieldGridFixture {
protected:
    // Clicks the tab as a user does and asserts the page became current.
    void showPage(QWidget *page)
    {
        QTabBar &tabs = *editor->ui->cxPageControl1->tabBar();
        QTest::mouseClick(&tabs, Qt::LeftButton, {},
                          tabs.tabRect(editor->ui->cxPageControl1->indexOf(page)).center());
        ASSERT_EQ(editor->ui->cxPageControl1->currentWidget(), page);
    }
    // Clicks into the box, selects all and types, so the text replaces the value.
    static void typeOver(QWidget &box, const QString &text)
    {
        QTest::mouseClick(&box, Qt::LeftButton);
        QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&box, text);
    }
    // Opens the cell on the field page, types and presses Return, then runs the events so the
    // value reaches the format.
    void typeInCell(int slot, const char *field, const QString &text)
    {
        showPage(editor->ui->cxTabSheet1);
        openCell(cell(slot, field));
        QWidget &typing = *editor->ui->grdLbl->indexWidget(cell(slot, field));
        typeOver(typing, text);
        QTest::keyClick(&typing, Qt::Key_Return);
        // The cell hands its value over once the events are handled.
        QCoreApplication::processEvents();
    }
    QString gridCaption(const char *field) const
    {
        return editor->ui->grdLbl->model()
            ->headerData(cell(1, field).column(), Qt::Horizontal)
            .toString();
    }
    // The modification date of "Shelf" in storage; unchanged, it shows nothing was stored.
    TDateTime storedDate() const
    {
        const auto stored = storedFormats();
        EXPECT_TRUE(stored->locate(QStringLiteral("Name"), {QStringLiteral("Shelf")}));
        return stored->fieldByName(QStringLiteral("DateModified")).asDateTime();
    }
};

TEST_F(FormatLimitsFixture, NumbersBeyondALabelAreRefusedAtPostUnderTheirCaption)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    const auto english = qScopeGuard([] {
        AppSystemSettings.Language = 1;
        SetTextLanguage(QStringLiteral("en"));
    });
    showFieldGrid();
    struct Case {
        const char *editor;  // a box's name, or the field grid's column
        int slot;            // the grid's row; 0 for a box
        const char *typed;
        const char *caption;  // the label beside the box; null for the grid's column caption
        const char *heading;  // English
        const char *place;    // English
    };
    const Case cases[] = {
        {"edPaperWidth", 0, "1000.1", "lbPaper",
         "Paper must be in between -1000.0 mm and 1000.0 mm.", "Label Dimension"},
        {"edColumns", 0, "5000", "lbCells", "Cells must be in between 0 and 1000.",
         "Label Dimension"},
        {"FontSize", 1, "999999999", nullptr, "Size must be in between 1 and 1000.",
         "Label Details\nField 1"},
        {"Left", 2, "-1200", nullptr, "Left must be in between -1000.0 mm and 1000.0 mm.",
         "Label Details\nField 2"},
        {"edBarWidth", 0, "2000", "lbBarWidth",
         "Width must be in between -1000.0 mm and 1000.0 mm.",
         "Barcode/Image Details\nPrint Barcode"},
        {"edBarTextSize", 0, "0", "lbBarTextSize", "Size must be in between 1 and 1000.",
         "Barcode/Image Details\nPrint Barcode"},
    };
    // Read once before both languages, to prove at the end that no refused post stored anything.
    const TDateTime stored = storedDate();
    for (const char *language : {"btnEnglish", "btnFrench"}) {
        window->findChild<QToolButton *>(QLatin1String(language))->click();
        QCoreApplication::sendPostedEvents();
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << language << " " << c.editor << " " << c.typed);
            boxes.boxes.clear();
            QString caption;
            if (c.slot > 0) {
                typeInCell(c.slot, c.editor, QLatin1String(c.typed));
                caption = gridCaption(c.editor);
            } else {
                auto *box = editor->findChild<TDBEdit *>(QLatin1String(c.editor));
                ASSERT_TRUE(box);
                // Climbs the parents until a widget the page control holds, the tab page the box
                // sits on.
                QWidget *page = box->parentWidget();
                while (editor->ui->cxPageControl1->indexOf(page) < 0) page = page->parentWidget();
                showPage(page);
                typeOver(*box, QLatin1String(c.typed));
                caption = editor->findChild<QLabel *>(QLatin1String(c.caption))->text();
                // Strips trailing spaces, non-breaking spaces and the colon from the label, so
                // "Paper :" becomes "Paper".
                caption.remove(QRegularExpression(QStringLiteral("[\\s\\x{a0}]*:$")));
            }
            QTest::mouseClick(&postButton(), Qt::LeftButton);
            ASSERT_EQ(boxes.boxes.size(), 1u);
            const QString heading = boxes.boxes[0].heading;
            const QString place = boxes.boxes[0].message;
            const bool english = QLatin1String(language) == QLatin1String("btnEnglish");
            // The French names what is out of range with a colon, which agrees with any name.
            EXPECT_TRUE(heading.startsWith(
                caption + (english ? QStringLiteral(" ") : QStringLiteral("\u00a0: "))))
                << heading.toStdString() << " / " << caption.toStdString();
            // The message starts with the current tab's caption, the place the user sees.
            EXPECT_TRUE(place.startsWith(
                editor->ui->cxPageControl1->tabText(editor->ui->cxPageControl1->currentIndex())))
                << place.toStdString();
            if (english) {
                EXPECT_EQ(heading, c.heading);
                EXPECT_EQ(place, c.place);
            } else {
                EXPECT_TRUE(
                    heading.contains(QString::fromUtf8("la valeur doit être comprise entre")))
                    << heading.toStdString();
            }
            // The refusal keeps the format in edit; the cancel restores it for the next case.
            EXPECT_EQ(formats().state(), TDataSetState::Edit);
            navigate(TNavigateBtn::nbCancel);
        }
    }
    EXPECT_EQ(storedDate(), stored) << "nothing was stored";

    // A number at its limit is stored; the image's numbers count once it is printed.
    window->findChild<QToolButton *>(QStringLiteral("btnEnglish"))->click();
    QCoreApplication::sendPostedEvents();
    boxes.boxes.clear();
    // 1000 is the size's upper limit and is accepted.
    typeInCell(1, "FontSize", QStringLiteral("1000"));
    showPage(editor->ui->cxTabSheet4);
    // The image width is out of range, but the image is not printed yet, so the post succeeds.
    typeOver(*editor->ui->cxDBCurrencyEdit31, QStringLiteral("5000"));
    QTest::mouseClick(&postButton(), Qt::LeftButton);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_EQ(number(QStringLiteral("Field1Size")), 1000);
    EXPECT_EQ(number(QStringLiteral("ImageW")), 5000);
    // Turning image printing on makes the 5000 width count, and the next post is refused.
    QTest::mouseClick(editor->ui->edPrintImage, Qt::LeftButton);
    QTest::mouseClick(&postButton(), Qt::LeftButton);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Width must be in between -1000.0 mm and 1000.0 mm.");
    EXPECT_EQ(boxes.boxes[0].message, "Barcode/Image Details\nPrint Image");
    EXPECT_EQ(formats().state(), TDataSetState::Edit);
}

}  // namespace
}  // namespace qv::test
