/*
 * Drives the label setup dialog through SelectLabelStock and checks what it shows and what it
 * hands back. Each test calls select, which queues a callback on a zero-delay timer and then calls
 * SelectLabelStock. SelectLabelStock opens the dialog and blocks in its event loop. The callback
 * finds the visible TdlgLabelSet among the top-level windows, inspects or changes it, and closes
 * it. SelectLabelStock then returns a number and has written the choices into the fixture's rows,
 * include and stock. For each test the fixture points FormIniFileName into a temporary data
 * directory.
 */
#include "framework/widgets/base/FormGlobals.h"
#include "labels/LabelStocks.h"
#include "labels/TdlgLabelSet.h"
#include "tests/support/RecordingMessageBoxes.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>

namespace qv {

namespace {

using Rows = TTemplateRows;
using Include = TTemplateInclude;

class LabelSetDialog : public ::testing::Test {
protected:
    // FormIniFileName is a global, so SetUp points it at a file inside this test's temporary
    // directory. data already exists at this point because members are built before SetUp runs.
    // TearDown clears it so later tests do not see this test's path.
    void SetUp() override { FormIniFileName = data.path(QStringLiteral("QV3Form.ini")); }
    void TearDown() override { FormIniFileName.clear(); }

    // Runs SelectLabelStock, handing the open dialog to `use`, which closes it.
    int select(const std::function<void(TdlgLabelSet &)> &use)
    {
        // The callback must be queued before SelectLabelStock is called, because that call does
        // not return until the dialog closes; the zero-delay timer fires once the dialog's event
        // loop runs. Capturing use by reference holds because select's frame lives until
        // SelectLabelStock returns.
        QTimer::singleShot(0, [&use] {
            // Only a visible TdlgLabelSet is handed to use; a hidden one is passed over.
            for (QWidget *window : QApplication::topLevelWidgets()) {
                if (auto *dialog = qobject_cast<TdlgLabelSet *>(window);
                    dialog && dialog->isVisible()) {
                    use(*dialog);
                    return;
                }
            }
            ADD_FAILURE() << "the dialog did not open";
        });
        // The number returned is what the tests compare: 1 after OK, and 2 after Cancel, Esc or
        // closing the window.
        return SelectLabelStock(rows, include, stock);
    }

    template <typename Widget>
    static Widget *child(TdlgLabelSet &dialog, const char *name)
    {
        // EXPECT is used rather than ASSERT because gtest's ASSERT macros only compile in
        // functions returning void. A missing child is reported under its name and comes back as
        // null.
        auto *widget = dialog.findChild<Widget *>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    test::TempDataDir data;
    test::RecordingMessageBoxes boxes;
    // These start on values other than the dialog's first choices, so the first test proves the
    // dialog overwrote them rather than leaving them as they were.
    Rows rows = Rows::FourRows;
    Include include = Include::Image;
    TLabelStock stock{};
};

TEST_F(LabelSetDialog, ShowsItsTextsAndOffersEveryStockWithTheFirstChoicesSelected)
{
    const int result = select([](TdlgLabelSet &dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Label Setup");
        EXPECT_EQ(child<QLabel>(dialog, "lbInfo")->text(),
                  "To prepare the label specifications, select the label type, the number of "
                  "rows and if it is required select barcode or image, then click the OK "
                  "Button.");
        EXPECT_EQ(child<QGroupBox>(dialog, "edNumberOfRows")->title(), "Number of rows");
        EXPECT_EQ(child<QGroupBox>(dialog, "edInclude")->title(), "Include");
        QStringList choices;
        for (const char *name : {"edTwoRows", "edThreeRows", "edFourRows", "edIncludeNone",
                                 "edIncludeBarcode", "edIncludeImage"})
            choices << child<QRadioButton>(dialog, name)->text();
        EXPECT_EQ(choices,
                  QStringList({"Two Rows", "Three Rows", "Four Rows", "None", "Barcode", "Image"}));
        EXPECT_TRUE(child<QRadioButton>(dialog, "edTwoRows")->isChecked());
        EXPECT_TRUE(child<QRadioButton>(dialog, "edIncludeNone")->isChecked());
        EXPECT_EQ(child<QPushButton>(dialog, "btnCancel")->text(), "Cancel");

        auto *box = child<QComboBox>(dialog, "edLabelType");
        // The combo box lists every entry of LabelStocks in the same order, and the loop compares
        // each row's text with that stock's name.
        ASSERT_EQ(box->count(), int(LabelStocks().size()));
        for (int row = 0; row < box->count(); ++row)
            EXPECT_EQ(box->itemText(row), QString::fromUtf8(LabelStocks()[size_t(row)].name));
        EXPECT_EQ(box->currentIndex(), 0);

        QPushButton *ok = child<QPushButton>(dialog, "btnOk");
        EXPECT_EQ(ok->text(), "OK");
        ok->click();
    });
    // Accepting untouched choices yields the first radio button of each group and the stock at row
    // 0 of LabelStocks.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(rows, Rows::TwoRows);
    EXPECT_EQ(include, Include::None);
    EXPECT_STREQ(stock.name, "Bow Label");
}

TEST_F(LabelSetDialog, HandsBackTheChoicesWhicheverWayItCloses)
{
    struct Case {
        const char *how;
        std::function<void(TdlgLabelSet &)> close;
        int result;
    };
    // Every way of closing writes the picked rows, include and stock back, Cancel and Esc
    // included; only the returned number tells OK (1) from the rest (2).
    const Case cases[] = {
        {"OK", [](TdlgLabelSet &d) { child<QPushButton>(d, "btnOk")->click(); }, 1},
        {"Cancel", [](TdlgLabelSet &d) { child<QPushButton>(d, "btnCancel")->click(); }, 2},
        {"Esc", [](TdlgLabelSet &d) { QTest::keyClick(&d, Qt::Key_Escape); }, 2},
        {"window closed", [](TdlgLabelSet &d) { d.close(); }, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        const int result = select([&c](TdlgLabelSet &dialog) {
            // Row 16 of LabelStocks is the stock named 5160=Address, which the checks below
            // expect.
            child<QComboBox>(dialog, "edLabelType")->setCurrentIndex(16);
            child<QRadioButton>(dialog, "edThreeRows")->click();
            child<QRadioButton>(dialog, "edIncludeBarcode")->click();
            c.close(dialog);
        });
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(rows, Rows::ThreeRows);
        EXPECT_EQ(include, Include::Barcode);
        EXPECT_STREQ(stock.name, "5160=Address");
    }
}

TEST_F(LabelSetDialog, TheStockBoxTakesOnlyEntriesOfItsList)
{
    QStringList chosen;
    const int result = select([&chosen](TdlgLabelSet &dialog) {
        auto *box = child<QComboBox>(dialog, "edLabelType");
        EXPECT_FALSE(box->isEditable());
        box->setFocus();
        // No entry begins with these letters, so the box stays on its first entry, Bow Label.
        QTest::keyClicks(box, "zzqx");
        chosen << box->currentText();
        // Typing finds an entry by its beginning.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        // After the pause the box starts a new search, so 5160 is matched on its own rather than
        // appended to zzqx.
        QTest::keyClicks(box, "5160");
        chosen << box->currentText();
        child<QPushButton>(dialog, "btnOk")->click();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(chosen, QStringList({"Bow Label", "5160=Address"}));
    EXPECT_STREQ(stock.name, "5160=Address");
}

}  // namespace

}  // namespace qv
