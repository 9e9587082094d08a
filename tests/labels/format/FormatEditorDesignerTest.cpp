// The generated form classes the fixture reaches the windows through.
#include "ui_TfrmLabelFormat.h"
#include "ui_TfrmMain.h"

#include "tests/labels/format/FormatEditorFixture.h"

#include "framework/core/ConvertError.h"
#include "framework/report/BarcodeView.h"
#include "framework/report/MemoView.h"
#include "framework/report/ReportUnits.h"
#include "framework/widgets/reports/TReportDesignCanvas.h"
#include "framework/widgets/reports/TReportDesigner.h"

namespace qv::test {
namespace {

using FormatEditorDesigner = FormatEditorFixture;

// Moves the designer's object of that tag by millimetres, as one step the user could undo.
void MoveObject(TReportDesigner &designer, int tag, double rightMm, double downMm)
{
    // Scans every object on the canvas and acts only on the first whose tag matches; the return
    // after it leaves later objects with the same tag alone, and reaching the end records a
    // failure instead of throwing.
    TReportDesignCanvas &canvas = *designer.canvas();
    for (TReportView *object : canvas.objects())
        if (object->tag() == tag) {
            // The change below goes through the selection, so the object is selected first; the
            // caller relies on it staying selected afterwards, as the font change for field 2
            // does.
            canvas.select(object);
            canvas.changeSelected([&](TReportView &view) {
                // The millimetre offsets are turned into report units before being added, since
                // left and top are in the view's own units.
                view.setLeft(view.left() + MmToReportUnits(rightMm));
                view.setTop(view.top() + MmToReportUnits(downMm));
            });
            return;
        }
    ADD_FAILURE() << "no object tagged " << tag;
}

TEST_F(FormatEditorDesigner, MovedFieldAndBarcodeAreStoredWithTheFormat)
{
    // The format's barcode position is read before the designer opens, so the expected stored
    // values can be its start plus the move.
    openEditor();
    // "Shelf" prints field 2 at 2, 10.
    ASSERT_EQ(text("Name"), "Shelf");
    const double barcodeX = number(QStringLiteral("BarcodeX"));
    const double barcodeY = number(QStringLiteral("BarcodeY"));
    // whenOpen only queues the lambda; it runs once ButtonClick below has opened the modal
    // designer, so the two calls must stay in this order.
    whenOpen<TReportDesigner>([](TReportDesigner &designer) {
        // Field 2 starts at 2, 10 mm; moving it 5.2 right and 2.5 down should store 7.2 and 12.5.
        MoveObject(designer, 2, 5.2, 2.5);
        // Field 2 is still selected from MoveObject, so this edits its font; the dynamic_cast
        // throws std::bad_cast if the selected view is not a memo.
        designer.canvas()->changeSelected([](TReportView &view) {
            TReportFont &font = dynamic_cast<TMemoView &>(view).font();
            font.name = QStringLiteral("Courier New");
            font.size = 14;
            font.bold = true;
            font.italic = true;
        });
        // Selecting the barcode here replaces field 2 in the selection, so the font settings above
        // stay on field 2 only.
        MoveObject(designer, PreviewBarcodeTag, 3, 1.5);
        // Saving writes the canvas back into the format, and close ends the modal loop so
        // ButtonClick returns.
        EXPECT_TRUE(designer.save());
        designer.close();
    });
    editor->ButtonClick(Command::OpenDesigner);

    // After the designer closes, the format is expected stored, not left in edit.
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    EXPECT_TRUE(editor->updatePreviewScreen());
    // Read through a separate table, so these checks see what reached storage rather than the
    // editor's buffer.
    const auto stored = storedFormats();
    ASSERT_TRUE(stored->locate(QStringLiteral("Name"), {QStringLiteral("Shelf")}));
    const auto storedNumber = [&](const char *column) {
        return stored->fieldByName(QLatin1String(column)).asFloat();
    };
    // The 0.05 mm tolerance allows for rounding through report units.
    EXPECT_NEAR(storedNumber("Field2X"), 7.2, 0.05);
    EXPECT_NEAR(storedNumber("Field2Y"), 12.5, 0.05);
    // Field 1 keeps its 2 mm, showing that only the tagged object moved.
    EXPECT_NEAR(storedNumber("Field1X"), 2, 0.05);
    EXPECT_EQ(stored->fieldByName(QStringLiteral("Field2Font")).asString(), "Courier New");
    EXPECT_EQ(stored->fieldByName(QStringLiteral("Field2Size")).asInteger(), 14);
    EXPECT_TRUE(stored->fieldByName(QStringLiteral("Field2Bold")).asBoolean());
    EXPECT_TRUE(stored->fieldByName(QStringLiteral("Field2Italic")).asBoolean());
    EXPECT_FALSE(stored->fieldByName(QStringLiteral("Field2Underline")).asBoolean());
    EXPECT_NEAR(storedNumber("BarcodeX"), barcodeX + 3, 0.05);
    EXPECT_NEAR(storedNumber("BarcodeY"), barcodeY + 1.5, 0.05);
    // The field grid shows what was read back.
    TMemTable &grid = editor->tblLfd();
    ASSERT_TRUE(grid.locate(QStringLiteral("RecId"), {2}));
    EXPECT_NEAR(grid.fieldByName(QStringLiteral("Left")).asFloat(), 7.2, 0.05);
    // The field grid still holds one row for each of the 15 field slots.
    EXPECT_EQ(grid.recordCount(), 15);
}

// Save leaves the designer open, and a save repeated after more moves reads them back too.
TEST_F(FormatEditorDesigner, ARepeatedSaveReadsBackAgainAndTheDesignerStaysOpen)
{
    openEditor();
    // Captured by reference because the lambda runs later, inside ButtonClick, and the value is
    // checked after it returns.
    bool openAfterSave = false;
    whenOpen<TReportDesigner>([&](TReportDesigner &designer) {
        MoveObject(designer, 2, 1, 0);
        EXPECT_TRUE(designer.save());
        openAfterSave = designer.isVisible();
        // After the first save the editor's table already reads 2 + 1 = 3 while the designer stays
        // open.
        EXPECT_NEAR(number(QStringLiteral("Field2X")), 3, 0.05);
        MoveObject(designer, 2, 2, 0);
        EXPECT_TRUE(designer.save());
        // The second move of 2 mm lands on top of the first, giving 5, so each save reads back the
        // canvas as it stands.
        EXPECT_NEAR(number(QStringLiteral("Field2X")), 5, 0.05);
        designer.close();
    });
    editor->ButtonClick(Command::OpenDesigner);
    EXPECT_TRUE(openAfterSave);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    const auto stored = storedFormats();
    ASSERT_TRUE(stored->locate(QStringLiteral("Name"), {QStringLiteral("Shelf")}));
    EXPECT_NEAR(stored->fieldByName(QStringLiteral("Field2X")).asFloat(), 5, 0.05);
}

TEST_F(FormatEditorDesigner, ClosingWithoutSavingKeepsTheFormat)
{
    openEditor();
    whenOpen<TReportDesigner>([](TReportDesigner &designer) {
        MoveObject(designer, 2, 5, 5);
        // Rejected closes the designer without saving, so the 5 mm move must not reach the format.
        designer.done(QDialog::Rejected);
    });
    editor->ButtonClick(Command::OpenDesigner);
    EXPECT_EQ(formats().state(), TDataSetState::Browse);
    // Unchanged at exactly 2, hence the tight tolerance.
    EXPECT_NEAR(number(QStringLiteral("Field2X")), 2, 1e-9);
    EXPECT_TRUE(editor->updatePreviewScreen());
}

// A format whose preview cannot be built fails as the designer closes, and that failure goes to
// the window's command like any other, rather than ending the program.
TEST_F(FormatEditorDesigner, APreviewThatCannotBeBuiltAfterTheDesignerIsReportedNotFatal)
{
    openEditor();
    formats().edit();
    // The edit is left pending with a display format for field 2 that its preview cannot build.
    formats().fieldByName(QStringLiteral("Field2Format")).setAsString(QStringLiteral("N%.2f"));
    whenOpen<TReportDesigner>([](TReportDesigner &designer) { designer.done(QDialog::Rejected); });
    // The conversion error leaves ButtonClick as an exception the window's command handling
    // receives, not one that stops the test.
    EXPECT_THROW(editor->ButtonClick(Command::OpenDesigner), EConvertError);
    // The editor must still answer a preview update after the failure.
    EXPECT_TRUE(editor->updatePreviewScreen());
}

}  // namespace
}  // namespace qv::test
