// The generated form classes the fixture reaches the windows through.
#include "ui_TfrmLabelFormat.h"
#include "ui_TfrmMain.h"

#include "tests/labels_format/FormatEditorFixture.h"

#include "framework/report/PreparedReport.h"
#include "framework/widgets/AppMessage.h"
#include "framework/widgets/ReportPreview.h"
#include "framework/widgets/TFindDialog.h"
#include "framework/widgets/TscxGrid.h"
#include "labels/PaperTypes.h"

#include <QHeaderView>
#include <QLineEdit>

namespace qv::test {
namespace {

using FormatEditor = FormatEditorFixture;

// Counts the WM_REFRESHDATA messages a window receives.
class MainRefreshes : public QObject {
public:
    // Returns false so that every event, counted or not, still reaches the window it was meant
    // for.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (const TAppMessage *message = TAppMessage::from(event);
            message && message->number() == WM_REFRESHDATA)
            ++count;
        return false;
    }
    int count = 0;
};

// Finds a paper type by exact name. An unknown name throws runtime_error, which fails the test.
const TPaperType &Paper(const char *name)
{
    for (const TPaperType &paper : PaperTypes())
        if (QLatin1String(paper.name) == QLatin1String(name))
            return paper;
    throw std::runtime_error(name);
}

TEST_F(FormatEditor, OpensOnTheFirstFormatAndStoresNothing)
{
    // Five printer names; the printer list's items 0 and 4 are then read back as the first and the
    // fifth.
    AppSystemSettings.LabelPrinter = {"Zebra", "", "", "", "Shelf printer"};
    openEditor();
    EXPECT_EQ(editor->ui->edPrinter->itemText(0), "Zebra");
    EXPECT_EQ(editor->ui->edPrinter->itemText(4), "Shelf printer");
    EXPECT_EQ(editor->ui->edBarcodeType->count(), 27);
    EXPECT_EQ(editor->windowTitle(), "Label Formats - Style");
    // The editor opens on Shelf, the first of the fixture's two stored formats. Its field grid
    // holds one row for each of the fifteen fields.
    EXPECT_EQ(text("Name"), "Shelf");
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_EQ(editor->tblLfd().recordCount(), 15);
    editor->tblLfd().first();
    EXPECT_EQ(editor->tblLfd().fieldByName(QStringLiteral("Field")).asString(), "Description");
    ASSERT_TRUE(editor->ui->frxPreview1->preparedReport());
    EXPECT_TRUE(editor->ui->cxPageControl1->isEnabled());

    // A second command brings the same window.
    TfrmLabelFormat *first = editor;
    openEditor();
    EXPECT_EQ(editor, first);

    // Username and DateModified are null on every stored format, which shows that opening never
    // posted one. A post fills both, as SizeChecksRefuseOnlyZero shows.
    const auto stored = storedFormats();
    for (stored->first(); !stored->eof(); stored->next()) {
        EXPECT_TRUE(stored->fieldByName(QStringLiteral("Username")).isNull());
        EXPECT_TRUE(stored->fieldByName(QStringLiteral("DateModified")).isNull());
    }
}

// The format list's filter row keeps the formats whose name holds what is typed, letter case
// aside, and the editor moves to the first of them; hidden columns have no box.
TEST_F(FormatEditor, TheFormatListsFilterRowFindsFormatsByAPieceOfTheirName)
{
    // The case-insensitive setting is off, yet MAL must still find Small.
    AppSystemSettings.GridFilterCaseInsensitive = false;
    openEditor();
    TscxGrid &list = *editor->ui->grdFmt;
    // Maps a field name to its column in the formats table, then to that column's filter box
    // edFilter<column> in the header. A name that is not among the fields gives null.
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
    EXPECT_FALSE(boxOf("RecID")->isVisible());

    name->setFocus();
    name->setText(QStringLiteral("MAL"));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(formats().recordCount(), 1);
    EXPECT_EQ(text("Name"), "Small");
    EXPECT_TRUE(name->property("filtered").toBool());

    name->setText(QString());
    QTest::keyClick(name, Qt::Key_Return);
    // An empty box drops the filter: both formats come back and the editor returns to the first,
    // Shelf.
    EXPECT_EQ(formats().recordCount(), 2);
    EXPECT_EQ(text("Name"), "Shelf");
}

TEST_F(FormatEditor, AnotherFormatRefillsTheFieldGrid)
{
    openEditor();
    formats().locate(QStringLiteral("Name"), {QStringLiteral("Small")});
    // Running queued events lets the editor refill its field grid for the newly current format
    // before the grid is read.
    QCoreApplication::processEvents();
    TMemTable &grid = editor->tblLfd();
    // The grid row with RecId 2 holds a width of 36 for Small and 54 for Shelf, so each read shows
    // which format the grid belongs to.
    grid.locate(QStringLiteral("RecId"), {2});
    EXPECT_DOUBLE_EQ(grid.fieldByName(QStringLiteral("Width")).asFloat(), 36);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    ASSERT_TRUE(editor->ui->frxPreview1->preparedReport());
    EXPECT_DOUBLE_EQ(editor->ui->frxPreview1->preparedReport()->pages.at(0).widthMm, 40);

    // The search finds formats.
    auto *search = editor->findChild<TDBFindDlg *>(QStringLiteral("DBFindDlg1"));
    ASSERT_TRUE(search);
    // The lower-case text still finds Shelf.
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
    // A new format shows the same defaults that SetNewFormatDefaults writes in the template test.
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
    struct Case {
        double paperWidth, paperHeight, width, height;
        const char *refusal;  // null: stored
    };
    // Only an exact zero is refused. The third case has a negative paper width and a paper height
    // of 0.5, and it is stored.
    const Case cases[] = {
        {0, 50, 0, 30, "Paper width or height cannot be zero."},
        {60, 50, 40, 0, "Label width or height cannot be zero."},
        {-1, 0.5, 40, 30, nullptr},
    };
    openEditor();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paperWidth);
        // The recorded boxes are cleared so each case sees only its own refusal.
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
            EXPECT_EQ(formats().state(), TDataSetState::Insert);
            EXPECT_EQ(number(QStringLiteral("PaperWidth")), c.paperWidth);
            // A refusal keeps the row in Insert with the typed value; cancelling it lets the next
            // case insert afresh.
            formats().cancel();
        } else {
            EXPECT_TRUE(boxes.boxes.empty());
            EXPECT_EQ(formats().state(), TDataSetState::Browse);
            // A stored format receives the current user name and a modification time.
            EXPECT_EQ(text("Username"), AppSystemSettings.Username);
            EXPECT_FALSE(formats().fieldByName(QStringLiteral("DateModified")).isNull());
        }
    }
    // The two formats the fixture stores, plus the one case that passed.
    EXPECT_EQ(storedFormats()->recordCount(), 3);
}

// A build comes back to its format by storing it; a refusal then must leave the editor usable
// with the format still being edited.
TEST_F(FormatEditor, RefusedPostDuringAPreviewBuildLeavesTheEditorUnlocked)
{
    openEditor();
    formats().edit();
    formats().fieldByName(QStringLiteral("PaperWidth")).setAsFloat(0);
    formats().fieldByName(QStringLiteral("Description")).setAsString(QStringLiteral("changed"));
    // Per FrameCommands, this command sets all four frame lines, and its preview build stores the
    // format first. Here the store is refused because PaperWidth is 0.
    editor->ButtonClick(6110);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Paper width or height cannot be zero.");
    // After the refused store, the editor, the format grid and the cursor must all be back to
    // normal, and the edit must keep both changed values.
    EXPECT_TRUE(editor->isEnabled());
    EXPECT_FALSE(editor->ui->grdFmt->isUpdating());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(editor->updatePreviewScreen());
    EXPECT_EQ(formats().state(), TDataSetState::Edit);
    EXPECT_EQ(number(QStringLiteral("PaperWidth")), 0);
    EXPECT_EQ(text("Description"), "changed");

    // Mended, the next build stores it.
    formats().fieldByName(QStringLiteral("PaperWidth")).setAsFloat(58);
    // With a paper width of 58, another frame command stores the edit and the format returns to
    // Browse.
    editor->ButtonClick(6160);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_EQ(text("Description"), "changed");
}

TEST_F(FormatEditor, PaperTypeFixesTheSizesItHas)
{
    struct Case {
        const char *paper;
        double storedWidth, storedHeight;
        bool widthEditable, heightEditable;
    };
    // A4 fixes both sizes. The fanfold has height 0, so only its width is set and the height stays
    // editable. The empty-named paper has no sizes, so the format's own 58 by 40 stays and both
    // boxes remain editable.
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
        // setCurrentIndex alone does not emit activated, which Qt sends only for picks made by the
        // user, so the test emits it to run the editor's handler.
        emit list.activated(index);
        EXPECT_NEAR(number(QStringLiteral("PaperWidth")),
                    paper.width > 0 ? paper.width / 10.0 : c.storedWidth, 1e-9);
        EXPECT_NEAR(number(QStringLiteral("PaperHeight")),
                    paper.height > 0 ? paper.height / 10.0 : c.storedHeight, 1e-9);
        EXPECT_EQ(editor->ui->edPaperWidth->isEnabled(), c.widthEditable);
        EXPECT_EQ(editor->ui->edPaperHeight->isEnabled(), c.heightEditable);
        // Cancel undoes the paper change, so each case starts again from the stored 58 by 40.
        formats().cancel();
    }

    // Within 0.009 mm of the paper the format is not touched.
    const TPaperType &a4 = Paper("A4 210 x 297 mm");
    formats().edit();
    // The width is set 0.005 mm beyond A4's 210.1 and posted. Picking A4 again then finds the
    // sizes close enough and leaves 210.105 in place.
    formats().fieldByName(QStringLiteral("PaperWidth")).setAsFloat(a4.width / 10.0 + 0.005);
    formats().fieldByName(QStringLiteral("PaperHeight")).setAsFloat(a4.height / 10.0);
    formats().post();
    QComboBox &list = *editor->ui->edPaperType;
    const int index = list.findText(QStringLiteral("A4 210 x 297 mm"));
    list.setCurrentIndex(index);
    emit list.activated(index);
    EXPECT_NEAR(number(QStringLiteral("PaperWidth")), a4.width / 10.0 + 0.005, 1e-9);
}

TEST_F(FormatEditor, ImageFileAndImageFieldExcludeEachOther)
{
    openEditor();
    TDBEdit &file = *editor->ui->edImageFieldName;
    QComboBox &field = *editor->ui->edImageField;
    // Picking ImageFile in the field list stores that name in ImageF and disables the file path
    // box.
    const int imageFile = field.findText(QStringLiteral("ImageFile"));
    ASSERT_GE(imageFile, 0);
    field.setCurrentIndex(imageFile);
    emit field.activated(imageFile);
    EXPECT_EQ(text("ImageF"), "ImageFile");
    EXPECT_FALSE(file.isEnabled());

    field.setCurrentIndex(0);
    emit field.activated(0);
    EXPECT_TRUE(file.isEnabled());
    file.setText(QStringLiteral("/pictures/logo.jpg"));
    // setText does not emit textEdited, so the test emits it the way a user's typing would.
    emit file.textEdited(file.text());
    ASSERT_TRUE(file.commitText());
    EXPECT_EQ(text("Image"), "/pictures/logo.jpg");
    // A typed path in Image clears ImageF and disables the field list, the reverse of the check
    // above.
    EXPECT_TRUE(text("ImageF").isEmpty());
    EXPECT_FALSE(field.isEnabled());
}

TEST_F(FormatEditor, ZoomStepsByATenthWithinTheMainWindowsBounds)
{
    openEditor();
    TReportPreview &preview = *editor->ui->frxPreview1;
    // From 1.0, the first command raises the zoom by 0.1 and the second lowers it by the same
    // step.
    preview.setZoom(1.0);
    editor->ButtonClick(6010);
    EXPECT_NEAR(preview.zoom(), 1.1, 1e-9);
    editor->ButtonClick(6020);
    EXPECT_NEAR(preview.zoom(), 1.0, 1e-9);
    // The first step down would reach 0.05 and the second would go lower still, yet the zoom holds
    // at the lower bound of 0.1.
    preview.setZoom(0.15);
    editor->ButtonClick(6020);
    editor->ButtonClick(6020);
    EXPECT_NEAR(preview.zoom(), 0.1, 1e-9);
    // 9.95 plus 0.1 would be 10.05, but the zoom stops at the upper bound of 10.
    preview.setZoom(9.95);
    editor->ButtonClick(6010);
    EXPECT_NEAR(preview.zoom(), 10.0, 1e-9);
}

TEST_F(FormatEditor, FrameCommands)
{
    openEditor();
    // This command toggles only the left frame line, so two clicks turn it on and then off again.
    editor->ButtonClick(6120);
    EXPECT_TRUE(editor->frameLines().left);
    editor->ButtonClick(6120);
    EXPECT_FALSE(editor->frameLines().left);
    editor->ButtonClick(6110);
    const TPreviewFrameLines all = editor->frameLines();
    EXPECT_TRUE(all.left && all.right && all.top && all.bottom);
    editor->ButtonClick(6160);
    const TPreviewFrameLines none = editor->frameLines();
    EXPECT_FALSE(none.left || none.right || none.top || none.bottom);
    // Frame commands build the preview, and the build stores the format, so the format ends in
    // Browse.
    EXPECT_EQ(formats().state(), TDataSetState::Browse);

    // A size being typed is stored by the command's build, and the preview shows it.
    QApplication::setActiveWindow(editor);
    TDBEdit &paperWidth = *editor->ui->edPaperWidth;
    paperWidth.setFocus();
    ASSERT_TRUE(paperWidth.hasFocus());
    paperWidth.selectAll();
    QTest::keyClicks(&paperWidth, QStringLiteral("61"));
    // The typed text has not been committed to the field yet. The build must take it from the box,
    // store it and draw a page 61 mm wide.
    editor->ButtonClick(6160);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_EQ(number(QStringLiteral("PaperWidth")), 61);
    EXPECT_DOUBLE_EQ(editor->ui->frxPreview1->preparedReport()->pages.at(0).widthMm, 61);
}

TEST_F(FormatEditor, DuplicateCopiesTheFormatUnnamedAndUnstored)
{
    openEditor();
    const double width = number(QStringLiteral("PaperWidth"));
    // This command starts a copy: a new row in Insert that has the source's sizes but no name,
    // description or record id.
    editor->ButtonClick(3100);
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
    EXPECT_EQ(editor->tblLfd().recordCount(), 15);
}

TEST_F(FormatEditor, TemplateStoresANewFormatOfTheStock)
{
    openEditor();
    // The dialog is cancelled as soon as it opens, so the command that follows stores nothing and
    // leaves the two fixture formats.
    whenOpen<TdlgLabelSet>([](TdlgLabelSet &dialog) {
        dialog.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
    });
    editor->ButtonClick(3200);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_EQ(storedFormats()->recordCount(), 2);

    // The template test expects this stock with two rows and no include to give the name,
    // description and sizes checked below.
    createFromTemplate(QStringLiteral("5160=Address"), 0, 0);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_TRUE(editor->isEnabled());
    // The stored name is cut to ten characters, so it is found as 5160=Addre.
    ASSERT_TRUE(formats().locate(QStringLiteral("Name"), {QStringLiteral("5160=Addre")}));
    EXPECT_EQ(text("Description"), "5160=Address Two Rows");
    EXPECT_EQ(number(QStringLiteral("PaperType")), 1);
    EXPECT_NEAR(number(QStringLiteral("PaperWidth")), 215.9, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("PaperHeight")), 279.4, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("MarginLeft")), 4.8, 1e-9);
    EXPECT_NEAR(number(QStringLiteral("Width")), 66.7, 1e-9);
    EXPECT_EQ(number(QStringLiteral("NoofColumns")), 3);
    EXPECT_EQ(number(QStringLiteral("NoofRows")), 10);
    // Two rows with no include prints fields 1 to 4 and leaves all fifteen fields at the default
    // width of 120.
    for (int n = 1; n <= 15; ++n) {
        EXPECT_EQ(formats().fieldByName(QStringLiteral("PrintField%1").arg(n)).asBoolean(), n <= 4)
            << n;
        EXPECT_EQ(number(QStringLiteral("Field%1W").arg(n)), 120) << n;
    }
    EXPECT_FALSE(formats().fieldByName(QStringLiteral("PrintBarcode")).asBoolean());
    EXPECT_EQ(storedFormats()->recordCount(), 3);
    EXPECT_EQ(editor->tblLfd().recordCount(), 15);

    // The main window is told to read its lists again.
    MainRefreshes refreshes;
    // The filter is installed only after the format was stored. It still counts one refresh once
    // queued events run, so the message must have been posted rather than sent.
    window->installEventFilter(&refreshes);
    QCoreApplication::processEvents();
    EXPECT_EQ(refreshes.count, 1);
}

TEST_F(FormatEditor, PagesWaitForAFormat)
{
    // Every stored format is deleted before the editor opens, so the editor starts empty.
    const auto stored = storedFormats();
    while (!stored->isEmpty()) stored->deleteRecord();
    openEditor();
    EXPECT_FALSE(editor->ui->cxPageControl1->isEnabled());
    EXPECT_FALSE(editor->ui->frxPreview1->preparedReport());
    EXPECT_FALSE(editor->updatePreviewScreen());
    navigate(TNavigateBtn::nbInsert);
    EXPECT_TRUE(editor->ui->cxPageControl1->isEnabled());
    EXPECT_TRUE(editor->updatePreviewScreen());

    // Typed names are upper case.
    editor->ui->cxDBTextEdit1->setFocus();
    QTest::keyClicks(editor->ui->cxDBTextEdit1, QStringLiteral("bin 4"));
    EXPECT_EQ(editor->ui->cxDBTextEdit1->text(), "BIN 4");
    // Cancelling the only, unsaved format leaves the table empty and disables the pages again.
    navigate(TNavigateBtn::nbCancel);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_TRUE(formats().isEmpty());
    EXPECT_FALSE(editor->ui->cxPageControl1->isEnabled());
}

TEST_F(FormatEditor, DeletingTheLastFormatDisablesThePages)
{
    openEditor();
    // Two deletes remove the fixture's two formats, and each delete also reaches the stored table.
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
    // A label height of 0 must be refused when the window closes.
    formats().fieldByName(QStringLiteral("Height")).setAsFloat(0);
    editor->close();
    // Deferred deletions are delivered here, so a window that had accepted the close would already
    // be destroyed before editor is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(editor);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "Label width or height cannot be zero.");
    // The refusal keeps the window open, with the edit still pending and the preview still
    // working.
    EXPECT_EQ(formats().state(), TDataSetState::Edit);
    EXPECT_TRUE(editor->updatePreviewScreen());

    formats().fieldByName(QStringLiteral("Height")).setAsFloat(33);
    // With a valid height, the close stores the edit and the window is destroyed.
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
    // The lower-case name is written into the first row's Field cell. The round trip through a
    // cell editor below must hand back that same text.
    ASSERT_TRUE(model.setData(cell, QStringLiteral("description"), Qt::EditRole));
    QAbstractItemDelegate &delegate = *editor->ui->grdLbl->itemDelegate();
    QWidget parent;
    QWidget *cellEditor = delegate.createEditor(&parent, QStyleOptionViewItem(), cell);
    ASSERT_NE(cellEditor, nullptr);
    delegate.setEditorData(cellEditor, cell);
    delegate.setModelData(cellEditor, &model, cell);
    EXPECT_EQ(model.data(cell, Qt::EditRole).toString(), "description");
}

TEST_F(FormatEditor, FieldGridEditsReachTheFormatWhenItIsStored)
{
    openEditor();
    QAbstractItemModel &model = *editor->ui->grdLbl->model();
    const int left = editor->tblLfd().definition().fieldIndex(QStringLiteral("Left"));
    // Row 1 is field 2, so its Left becomes Field2X once the row reaches the format. Writing the
    // cell alone already puts the format into Edit.
    ASSERT_TRUE(model.setData(model.index(1, left), 6.5, Qt::EditRole));
    EXPECT_EQ(formats().state(), TDataSetState::Edit);
    EXPECT_EQ(model.rowCount(), 15);

    // The row reached the format, so a build stores it with the format.
    editor->ButtonClick(6120);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_EQ(number(QStringLiteral("Field2X")), 6.5);

    // A cancel takes a row typed afterwards back out of the grid.
    ASSERT_TRUE(model.setData(model.index(1, left), 7.5, Qt::EditRole));
    navigate(TNavigateBtn::nbCancel);
    // The cancel restores the grid row to the stored 6.5 instead of keeping 7.5.
    EXPECT_EQ(model.data(model.index(1, left), Qt::EditRole).toDouble(), 6.5);
    EXPECT_EQ(number(QStringLiteral("Field2X")), 6.5);

    // A new format starts from its own rows, not from the ones of the format left.
    navigate(TNavigateBtn::nbInsert);
    // An inserted format fills the grid with its own values, so Shelf's 6.5 no longer shows.
    EXPECT_NE(model.data(model.index(1, left), Qt::EditRole).toDouble(), 6.5);
    formats().cancel();
}

}  // namespace
}  // namespace qv::test
