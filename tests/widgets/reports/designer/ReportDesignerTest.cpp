/*
 * Drives TReportDesigner over a SampleLabel with QTest mouse and key events. It covers click
 * selection, moves snapped to a tenth-of-a-millimetre grid, arrow-key nudges and resizes, the
 * resize handles, the font and barcode controls, one undo step per action, the refusal to delete
 * or insert, and saving and closing. open() builds a fresh label and designer. Its save handler
 * records each report handed over and the description's left edge at that moment, and returns
 * saveSucceeds so a test can make a save fail. Controls are found by their object names.
 */
#include "framework/report/ReportUnits.h"
#include "framework/widgets/reports/TReportDesignCanvas.h"
#include "framework/widgets/reports/TReportDesigner.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/ScreenshotFolder.h"
#include "tests/widgets/reports/designer/SampleLabel.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <memory>

namespace qv::test {

namespace {

// Report units per millimetre. The arrow-key cases below show a plain arrow moving by K (1 mm) and
// Ctrl moving by one unit.
constexpr double K = ReportUnitsPerMm;

// Converts report units to millimetres.
double Mm(double units)
{
    return units / K;
}

// True when the value is a whole number of tenths of a millimetre, within 1e-6 of a tenth. For
// example, 12.3 mm is 123 tenths and passes, while 12.34 mm is 123.4 and fails.
bool OnTenthMillimetreGrid(double units)
{
    const double tenths = units / K * 10;
    return std::abs(tenths - std::round(tenths)) < 1e-6;
}

class ReportDesignerTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }

    // A designer over a new label.
    void open()
    {
        // The designer is released before the label is replaced, because it was built over the old
        // label's report.
        designer.reset();
        label = std::make_unique<SampleLabel>();
        savedReports.clear();
        designer = std::make_unique<TReportDesigner>(label->report);
        // Called on every save. It records which report was handed over and where the description
        // stood at that moment, and its return value tells the designer whether the save worked.
        designer->setSaveHandler([this](TReport &report) {
            savedReports.push_back(&report);
            savedDescriptionLeft = label->description->left();
            return saveSucceeds;
        });
        designer->show();
        designer->activateWindow();
        // Waits for the window to become active so that the key clicks reach the canvas.
        ASSERT_TRUE(QTest::qWaitForWindowActive(designer.get()));
        canvas = designer->canvas();
        ASSERT_NE(canvas, nullptr);
    }

    // Canvas pixels per report unit: the zoom times the logical dpi over 96. For example, zoom 2
    // on a 96 dpi screen gives 2.
    double pixelsPerUnit() const { return canvas->zoom() * canvas->logicalDpiX() / 96.0; }

    QPoint centreOf(const TReportView &object) const
    {
        return canvas->objectRectOnCanvas(object).center().toPoint();
    }

    // A press, a move halfway, a move to the end, then a release, so the canvas sees a real drag
    // rather than a click.
    void drag(QPoint from, QPoint to)
    {
        QTest::mousePress(canvas, Qt::LeftButton, {}, from);
        QTest::mouseMove(canvas, (from + to) / 2);
        QTest::mouseMove(canvas, to);
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, to);
    }

    // Looks up a child by object name. A missing one is recorded as a non-fatal failure and
    // nullptr is returned.
    template <typename Widget>
    Widget *control(const char *name) const
    {
        auto *found = designer->findChild<Widget *>(name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    std::unique_ptr<SampleLabel> label;
    std::unique_ptr<TReportDesigner> designer;
    TReportDesignCanvas *canvas = nullptr;
    // One entry per call of the save handler.
    std::vector<TReport *> savedReports;
    double savedDescriptionLeft = 0;
    bool saveSucceeds = true;
};

TEST_F(ReportDesignerTest, ClickSelectsAnObjectOfItsOwnPlace)
{
    // A click, even one that trembles, leaves an object off the grid where it is.
    label->price->setLeft(label->price->left() + 0.3);
    const QRectF price = label->price->rect();
    // A one-pixel drag counts as a click: price is selected and keeps its 0.3-unit offset instead
    // of snapping to the grid.
    drag(centreOf(*label->price), centreOf(*label->price) + QPoint(1, 1));
    EXPECT_EQ(canvas->selected(), label->price);
    EXPECT_EQ(label->price->rect(), price);
    // The background follows the band: a click between the fields selects nothing, and dragging
    // there moves nothing.
    const QPointF bandCorner = canvas->objectRectOnCanvas(*label->background).topLeft();
    // A point 98 mm across and 1 mm down from the band's corner, converted to pixels, lying
    // between the fields.
    const QPoint empty = (bandCorner + QPointF(98 * K, 1 * K) * pixelsPerUnit()).toPoint();
    drag(empty, empty + QPoint(-20, 20));
    EXPECT_EQ(canvas->selected(), nullptr);
    // The background cannot be selected and is not among the canvas objects.
    canvas->select(label->background);
    EXPECT_EQ(canvas->selected(), nullptr);
    EXPECT_EQ(std::count(canvas->objects().begin(), canvas->objects().end(), label->background), 0);
    QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(*label->barcode));
    EXPECT_EQ(canvas->selected(), label->barcode);
    // A click near the canvas corner, away from every object, clears the selection.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(canvas->selected(), nullptr);
    EXPECT_FALSE(designer->isModified());
}

TEST_F(ReportDesignerTest, DraggingMovesTheObjectOnTheTenthMillimetreGrid)
{
    // The second pass at zoom 2 starts from where the first drag left the memo.
    for (const double zoom : {1.0, 2.0}) {
        canvas->setZoom(zoom);
        TMemoView &memo = *label->unit;
        const QRectF before = memo.rect();
        const QPoint from = centreOf(memo);
        drag(from, from + QPoint(37, 19));
        EXPECT_EQ(canvas->selected(), &memo);
        // The expected left edge is the old left plus 37 pixels converted to units, rounded to a
        // tenth of a millimetre. For example, 12.34 mm becomes 12.3 mm.
        EXPECT_NEAR(Mm(memo.left()),
                    std::round((Mm(before.left() + 37 / pixelsPerUnit())) * 10) / 10, 1e-9);
        EXPECT_NEAR(Mm(memo.top()), std::round((Mm(before.top() + 19 / pixelsPerUnit())) * 10) / 10,
                    1e-9);
        EXPECT_TRUE(OnTenthMillimetreGrid(memo.left()));
        EXPECT_TRUE(OnTenthMillimetreGrid(memo.top()));
        EXPECT_EQ(memo.rect().size(), before.size());
    }
    EXPECT_TRUE(designer->isModified());
}

TEST_F(ReportDesignerTest, ArrowKeysMoveAndResizeAndTabGoesThroughTheObjects)
{
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QRectF change;  // left, top, width, height added, report units
    };
    // The cases run in order on the same memo, and each is compared with its rect just before. A
    // plain arrow moves by 1 mm and Ctrl+arrow by one unit. Shift resizes by 1 mm and Shift+Ctrl
    // by one unit.
    const Case cases[] = {
        {Qt::Key_Right, Qt::NoModifier, QRectF(K, 0, 0, 0)},
        {Qt::Key_Up, Qt::NoModifier, QRectF(0, -K, 0, 0)},
        {Qt::Key_Left, Qt::ControlModifier, QRectF(-1, 0, 0, 0)},
        {Qt::Key_Down, Qt::ControlModifier, QRectF(0, 1, 0, 0)},
        {Qt::Key_Down, Qt::ShiftModifier, QRectF(0, 0, 0, K)},
        {Qt::Key_Left, Qt::ShiftModifier, QRectF(0, 0, -K, 0)},
        {Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier, QRectF(0, 0, 1, 0)},
    };
    canvas->setFocus();
    canvas->select(label->description);
    for (const Case &c : cases) {
        const QRectF before = label->description->rect();
        QTest::keyClick(canvas, c.key, c.modifiers);
        const QRectF &d = c.change;
        EXPECT_NEAR(label->description->left(), before.left() + d.x(), 1e-9) << c.key;
        EXPECT_NEAR(label->description->top(), before.top() + d.y(), 1e-9) << c.key;
        EXPECT_NEAR(label->description->width(), before.width() + d.width(), 1e-9) << c.key;
        EXPECT_NEAR(label->description->height(), before.height() + d.height(), 1e-9) << c.key;
    }

    const std::vector<TReportView *> &objects = canvas->objects();
    ASSERT_GE(objects.size(), 3u);
    canvas->select(nullptr);
    // With nothing selected, Tab picks the first object. Two Backtabs from objects[1] pass
    // objects[0] and wrap to the last one, and Tab from the last wraps back to the first.
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_EQ(canvas->selected(), objects[0]);
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_EQ(canvas->selected(), objects[1]);
    QTest::keyClick(canvas, Qt::Key_Backtab);
    QTest::keyClick(canvas, Qt::Key_Backtab);
    EXPECT_EQ(canvas->selected(), objects.back());
    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_EQ(canvas->selected(), objects[0]);
    EXPECT_TRUE(canvas->hasFocus());
}

TEST_F(ReportDesignerTest, HandlesResizeTheEdgesTheyHold)
{
    TMemoView &memo = *label->description;
    canvas->select(&memo);
    const QRectF start = memo.rect();

    // The bottom-right corner moves the right and bottom edges only.
    drag(canvas->objectRectOnCanvas(memo).bottomRight().toPoint(),
         canvas->objectRectOnCanvas(memo).bottomRight().toPoint() + QPoint(-30, 12));
    EXPECT_DOUBLE_EQ(memo.left(), start.left());
    EXPECT_DOUBLE_EQ(memo.top(), start.top());
    EXPECT_TRUE(OnTenthMillimetreGrid(memo.left() + memo.width()));
    // The tolerance is half a grid step, 0.05 mm, plus one unit, since snapping may move the edge
    // by up to that much.
    EXPECT_NEAR(memo.width(), start.width() - 30 / pixelsPerUnit(), 0.05 * K + 1);
    EXPECT_NEAR(memo.height(), start.height() + 12 / pixelsPerUnit(), 0.05 * K + 1);

    // The left handle dragged beyond the right edge leaves the smallest width, right edge kept.
    const QRectF wide = memo.rect();
    const QRectF onCanvas = canvas->objectRectOnCanvas(memo);
    const QPoint leftHandle(int(onCanvas.left()), int(onCanvas.center().y()));
    // Drags the left handle 50 pixels beyond the right edge. The width stops at the smallest
    // allowed, K (1 mm), and the right edge stays put.
    drag(leftHandle, leftHandle + QPoint(int(onCanvas.width()) + 50, 0));
    EXPECT_NEAR(memo.left() + memo.width(), wide.right(), 1e-9);
    EXPECT_NEAR(memo.width(), K, 1e-9);
    EXPECT_DOUBLE_EQ(memo.height(), wide.height());

    // A barcode's bars follow its length.
    TBarcodeView &barcode = *label->barcode;
    canvas->select(&barcode);
    // The length of the bars at zoom 1. After widening, the zoom is chosen so that zoom times this
    // length equals the new width.
    const double codeLength = barcode.width() / barcode.zoom();
    const QRectF bars = canvas->objectRectOnCanvas(barcode);
    const QPoint rightHandle(int(bars.right()), int(bars.center().y()));
    drag(rightHandle, rightHandle + QPoint(60, 0));
    EXPECT_GT(barcode.width(), bars.width() / pixelsPerUnit());
    EXPECT_NEAR(barcode.zoom() * codeLength, barcode.width(), 1e-9);
    EXPECT_NEAR(barcode.realBounds().width(), barcode.width(), 1e-9);
}

TEST_F(ReportDesignerTest, FontSizeStyleAndAlignmentOfAMemo)
{
    TMemoView &memo = *label->unit;
    canvas->select(&memo);
    auto *fontName = control<QComboBox>("edFontName");
    // The test stops here when the system has no DejaVu Serif font.
    const int family = fontName->findText("DejaVu Serif");
    ASSERT_GE(family, 0);
    fontName->setCurrentIndex(family);
    control<QSpinBox>("edFontSize")->setValue(17);
    for (const char *style : {"actBold", "actItalic", "actUnderline", "actStrike"})
        control<QAction>(style)->trigger();
    control<QAction>("actAlignCenter")->trigger();
    EXPECT_EQ(memo.font().name, "DejaVu Serif");
    EXPECT_EQ(memo.font().size, 17);
    EXPECT_TRUE(memo.font().bold && memo.font().italic && memo.font().underline &&
                memo.font().strikeOut);
    EXPECT_EQ(memo.hAlign(), THAlign::Center);

    // A typed font name counts when the typing ends; the other memos kept their fonts.
    fontName->setEditText("Nimbus Sans");
    // setEditText alone does not change the memo; the change takes effect only once
    // editingFinished is emitted.
    emit fontName->lineEdit()->editingFinished();
    EXPECT_EQ(memo.font().name, "Nimbus Sans");
    // The description still has its own size 14 and no italic, so the changes reached only the
    // selected memo.
    EXPECT_EQ(label->description->font().size, 14);
    EXPECT_FALSE(label->description->font().italic);

    // Selecting another memo shows its settings without changing it.
    control<QAction>("actBold")->trigger();
    canvas->select(label->price);
    EXPECT_EQ(control<QSpinBox>("edFontSize")->value(), 28);
    EXPECT_TRUE(control<QAction>("actAlignRight")->isChecked());
    EXPECT_FALSE(control<QAction>("actItalic")->isChecked());
    EXPECT_EQ(label->price->font().name, "Arial");
    EXPECT_FALSE(memo.font().bold);

    // The memo's commands do nothing to a barcode.
    canvas->select(label->barcode);
    EXPECT_FALSE(control<QAction>("actBold")->isEnabled());
    EXPECT_FALSE(control<QSpinBox>("edFontSize")->isEnabled());
    EXPECT_TRUE(control<QComboBox>("edBarType")->isEnabled());
    // With nothing selected, the bar type box is disabled and shows no entry.
    canvas->select(nullptr);
    EXPECT_FALSE(control<QComboBox>("edBarType")->isEnabled());
    EXPECT_EQ(control<QComboBox>("edBarType")->currentIndex(), -1);
}

TEST_F(ReportDesignerTest, BarcodeTypeTextSwitchAndRotation)
{
    TBarcodeView &barcode = *label->barcode;
    canvas->select(&barcode);
    auto *types = control<QComboBox>("edBarType");
    // The list has one entry per barcode type, and its index is compared directly with the type's
    // enum value.
    ASSERT_EQ(types->count(), BarcodeTypeCount);
    EXPECT_EQ(types->currentIndex(), int(TBarcodeType::Code128C));
    EXPECT_EQ(types->itemText(25), BarcodeTypeName(TBarcodeType::EAN128C));

    const QRectF before = barcode.rect();
    types->setCurrentIndex(int(TBarcodeType::Code39));
    EXPECT_EQ(barcode.barType(), TBarcodeType::Code39);
    // The object keeps its box; the bars are zoomed to it.
    EXPECT_NEAR(barcode.width(), before.width(), 1e-9);
    EXPECT_NEAR(barcode.realBounds().width(), before.width(), 1e-9);

    // A type that cannot encode the text shows no bars but keeps the box.
    types->setCurrentIndex(int(TBarcodeType::UPC_Supp2));
    EXPECT_EQ(barcode.realBounds().width(), 0);
    EXPECT_NEAR(barcode.width(), before.width(), 1e-9);
    // The click still selects the barcode, so hit-testing uses the kept box rather than the
    // missing bars.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, centreOf(barcode));
    EXPECT_EQ(canvas->selected(), &barcode);
    types->setCurrentIndex(int(TBarcodeType::Code39));
    EXPECT_NEAR(barcode.realBounds().width(), before.width(), 1e-9);

    control<QCheckBox>("chkShowText")->setChecked(false);
    EXPECT_FALSE(barcode.showText());

    auto *rotation = control<QComboBox>("edRotation");
    // 90 and 270 swap width and height. Going on to 180 restores the original width, and the left
    // edge ends where it started.
    rotation->setCurrentIndex(rotation->findText("90"));
    EXPECT_EQ(barcode.rotation(), 90);
    EXPECT_NEAR(barcode.width(), before.height(), 1e-9);
    EXPECT_NEAR(barcode.height(), before.width(), 1e-9);
    rotation->setCurrentIndex(rotation->findText("270"));
    EXPECT_EQ(barcode.rotation(), 270);
    EXPECT_NEAR(barcode.height(), before.width(), 1e-9);
    rotation->setCurrentIndex(rotation->findText("180"));
    EXPECT_EQ(barcode.rotation(), 180);
    EXPECT_NEAR(barcode.width(), before.width(), 1e-9);
    EXPECT_EQ(barcode.left(), before.left());
}

TEST_F(ReportDesignerTest, UndoAndRedoOneStepPerAction)
{
    TMemoView &memo = *label->description;
    const QRectF start = memo.rect();
    const QPoint from = centreOf(memo);
    drag(from, from + QPoint(25, 0));
    const QRectF dragged = memo.rect();
    // Three actions: the drag, a Down nudge of the memo the drag selected, and a font size of 9.
    // Each one is a separate undo step.
    QTest::keyClick(canvas, Qt::Key_Down);
    control<QSpinBox>("edFontSize")->setValue(9);
    ASSERT_EQ(memo.font().size, 9);

    // Undo shows the object it changes back.
    canvas->select(label->price);
    // The first undo reverts the font size and selects the memo again, even though price was
    // selected.
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(canvas->selected(), &memo);
    EXPECT_EQ(memo.font().size, 14);
    EXPECT_EQ(control<QSpinBox>("edFontSize")->value(), 14);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.rect(), dragged);
    QTest::keyClick(canvas, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(memo.rect(), start);
    // Undoing every step leaves the designer unmodified, with Undo disabled.
    EXPECT_FALSE(designer->isModified());
    EXPECT_FALSE(control<QAction>("actUndo")->isEnabled());

    // Redo brings back only the drag.
    QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(memo.rect(), dragged);
    EXPECT_TRUE(designer->isModified());

    // A new change drops what was undone.
    QTest::keyClick(canvas, Qt::Key_Right);
    EXPECT_FALSE(control<QAction>("actRedo")->isEnabled());
    QTest::keyClick(canvas, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_NEAR(memo.left(), dragged.left() + K, 1e-9);
    EXPECT_EQ(memo.font().size, 14);
}

TEST_F(ReportDesignerTest, NothingIsDeletedOrInserted)
{
    const TReportBand &band = *label->report.pages().front()->bands().front();
    const std::size_t objects = band.objects().size();
    for (TReportView *object :
         {static_cast<TReportView *>(label->price), static_cast<TReportView *>(label->barcode),
          static_cast<TReportView *>(label->unit)}) {
        canvas->select(object);
        // Delete, Backspace, Insert and Ctrl+Delete all leave the object in place, selected and
        // visible, and leave the designer unmodified.
        for (const Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace, Qt::Key_Insert})
            QTest::keyClick(canvas, key);
        QTest::keyClick(canvas, Qt::Key_Delete, Qt::ControlModifier);
        EXPECT_EQ(canvas->selected(), object);
        EXPECT_TRUE(object->visible());
    }
    EXPECT_EQ(band.objects().size(), objects);
    EXPECT_EQ(label->report.pages().size(), 1u);
    EXPECT_EQ(label->report.pages().front()->bands().size(), 1u);
    EXPECT_FALSE(designer->isModified());
    EXPECT_TRUE(designer->isVisible());
}

TEST_F(ReportDesignerTest, SaveHandsTheChangedReportToTheHandlerAndStaysOpen)
{
    canvas->select(label->description);
    QTest::keyClick(canvas, Qt::Key_Right);
    const double moved = label->description->left();

    // A failed save calls the handler but leaves the designer open and still modified.
    saveSucceeds = false;
    control<QAction>("actSave")->trigger();
    ASSERT_EQ(savedReports.size(), 1u);
    EXPECT_TRUE(designer->isVisible());
    EXPECT_TRUE(designer->isModified());

    saveSucceeds = true;
    // Ctrl+S saves like actSave. The handler receives the label's own report, already holding the
    // moved left edge.
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(savedReports.size(), 2u);
    EXPECT_EQ(savedReports.back(), &label->report);
    EXPECT_DOUBLE_EQ(savedDescriptionLeft, moved);
    EXPECT_TRUE(designer->isVisible());
    EXPECT_FALSE(designer->isModified());
    EXPECT_DOUBLE_EQ(label->description->left(), moved);

    // A save repeated after more changes hands them over again.
    QTest::keyClick(canvas, Qt::Key_Right);
    const double movedAgain = label->description->left();
    EXPECT_TRUE(designer->isModified());
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(savedReports.size(), 3u);
    EXPECT_DOUBLE_EQ(savedDescriptionLeft, movedAgain);

    // Everything is saved: closing asks nothing.
    RecordingMessageBoxes boxes;
    // Once everything is saved, closing shows no box.
    designer->close();
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_FALSE(designer->isVisible());
    EXPECT_DOUBLE_EQ(label->description->left(), movedAgain);
}

TEST_F(ReportDesignerTest, ClosingWithUnsavedChangesAsks)
{
    struct Case {
        const char *name;
        bool change;
        int answer;
        bool saveSucceeds;
        bool asked;
        std::size_t saves;
        bool closed;
        bool changeKept;
    };
    // Columns: make a change, answer, save result, then expected: asked, save count, closed,
    // change kept. "No" closes and restores price's top, while a failed "yes" keeps the designer
    // open with the change.
    const Case cases[] = {
        {"unchanged", false, mrYes, true, false, 0, true, false},
        {"no takes the changes back", true, mrNo, true, true, 0, true, false},
        {"yes saves", true, mrYes, true, true, 1, true, true},
        {"yes, save fails", true, mrYes, false, true, 1, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case rebuilds the label and designer, so cases do not share state.
        open();
        RecordingMessageBoxes boxes;
        boxes.confirmAnswer = c.answer;
        saveSucceeds = c.saveSucceeds;
        const double start = label->price->top();
        if (c.change) {
            canvas->select(label->price);
            QTest::keyClick(canvas, Qt::Key_Up);
        }
        designer->close();
        EXPECT_EQ(boxes.boxes.size(), c.asked ? 1u : 0u);
        EXPECT_EQ(savedReports.size(), c.saves);
        EXPECT_EQ(designer->isVisible(), !c.closed);
        EXPECT_EQ(label->price->top() != start, c.changeKept);
    }
}

TEST_F(ReportDesignerTest, NoAfterASaveTakesBackOnlyWhatFollowedIt)
{
    canvas->select(label->price);
    QTest::keyClick(canvas, Qt::Key_Up);
    const double saved = label->price->top();
    // A direct save sits between two nudges. Answering No on close takes back only the second
    // nudge, so price ends at its saved top.
    ASSERT_TRUE(designer->save());
    QTest::keyClick(canvas, Qt::Key_Up);
    RecordingMessageBoxes boxes;
    boxes.confirmAnswer = mrNo;
    designer->close();
    EXPECT_EQ(boxes.boxes.size(), 1u);
    EXPECT_FALSE(designer->isVisible());
    EXPECT_DOUBLE_EQ(label->price->top(), saved);
}

// Draws the designer over a shelf label into docs/images when QV_SCREENSHOT_DIR is set.
TEST_F(ReportDesignerTest, Screenshot)
{
    const ScreenshotFolder folder;
    designer->resize(900, 640);
    // Picks the zoom entry whose data is 2.0.
    control<QComboBox>("edZoom")->setCurrentIndex(control<QComboBox>("edZoom")->findData(2.0));
    canvas->select(label->description);
    // Handles pending events so the new zoom and selection are painted before the grab.
    QCoreApplication::processEvents();
    const QString path = folder.path(QStringLiteral("designer.png"));
    ASSERT_TRUE(designer->grab().save(path));
    // The saved image is in device pixels, so its size is the widget size times the device pixel
    // ratio.
    EXPECT_EQ(QImage(path).size(), designer->size() * designer->devicePixelRatio());
}

}  // namespace

}  // namespace qv::test
