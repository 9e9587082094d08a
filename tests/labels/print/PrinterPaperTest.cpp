/*
 * Checks SetPrinterPaper against the test CUPS server. Each row names a printer and gives an
 * orientation, a paper code, and a custom width and length, where -1 means not given. The loop
 * compares the printer chosen, the page size in millimetres and the orientation with what the row
 * expects.
 */
#include <gtest/gtest.h>

#include <QPageSize>
#include <QPrinter>

#include "framework/print/PrinterPaper.h"
#include "tests/support/CupsTestServer.h"

namespace qv::test {
namespace {

TEST(PrinterPaperTest, ChoosesThePrinterByNameAndSetsOnlyTheValuesGiven)
{
    if (!CupsTestServer::available())
        GTEST_SKIP() << CupsTestServer::missing;
    CupsTestServer::use();
    // This is measured after use() on a fresh QPrinter, and the rows that give no size expect this
    // paper back.
    const QSizeF ownPaper = QPrinter().pageLayout().pageSize().size(QPageSize::Millimeter);
    struct Paper {
        int orientation, code, width, length;
    };
    struct Printer {
        QString name;
        QSizeF millimetres;
        QPageLayout::Orientation orientation;
    };
    const QPageLayout::Orientation portrait = QPageLayout::Portrait;
    // Width and length are in tenths of a millimetre: 1016 by 1524 gives 101.6 by 152.4 mm. A
    // width of 583 alone gives 58.3 mm and keeps the height of ownPaper.
    const struct {
        QString name;
        Paper paper;
        Printer expected;
    } cases[] = {
        // Letter case ignored.
        {"PDF", {-1, 9, -1, -1}, {"pdf", {210, 297}, portrait}},
        // An unknown name gives the default printer.
        {"missing", {0, 5, -1, -1}, {"raw", {215.9, 355.6}, portrait}},
        // The custom size wins over the code.
        {"pdf", {1, 9, 1016, 1524}, {"pdf", {101.6, 152.4}, QPageLayout::Landscape}},
        {"pdf", {-1, -1, 583, -1}, {"pdf", {58.3, ownPaper.height()}, portrait}},
        {"pdf", {-1, -1, -1, -1}, {"pdf", ownPaper, portrait}},
    };
    for (const auto &c : cases) {
        // The row's index, taken by pointer difference, so a failure names its case.
        SCOPED_TRACE(int(&c - cases));
        QPrinter printer;
        // Every printer starts in landscape, so a row that expects portrait cannot pass on the
        // QPrinter's own default.
        printer.setPageOrientation(QPageLayout::Landscape);
        SetPrinterPaper(printer, c.name, c.paper.orientation, c.paper.code, c.paper.width,
                        c.paper.length);
        EXPECT_EQ(printer.printerName(), c.expected.name);
        const QSizeF size = printer.pageLayout().pageSize().size(QPageSize::Millimeter);
        EXPECT_NEAR(size.width(), c.expected.millimetres.width(), 0.05);
        EXPECT_NEAR(size.height(), c.expected.millimetres.height(), 0.05);
        EXPECT_EQ(printer.pageLayout().orientation(), c.expected.orientation);
    }
}

}  // namespace
}  // namespace qv::test
