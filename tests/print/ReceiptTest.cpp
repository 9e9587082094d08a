#include <gtest/gtest.h>

#include <functional>

#include "framework/core/OemText.h"
#include "framework/core/SystemSettings.h"
#include "framework/print/Receipt.h"
#include "tests/support/MemorySpooler.h"

namespace qv::test {
namespace {

const QByteArray Init("\x1b\x40\x00\x00\x00", 5);
const QByteArray Double("\x1b\x21\x21\x00\x00", 5);
const QByteArray Regular("\x1b\x21\x01\x00\x00", 5);
const QByteArray Eol("\n\r");

QByteArray DoubleLine(const QByteArray &text)
{
    return Double + text + Eol + Regular;
}

class ReceiptTest : public ::testing::Test {
protected:
    ReceiptTest() { SetOemCodePage("CP850"); }
    ~ReceiptTest() override
    {
        AppSystemSettings = TAppSystemSettings();
        ReceiptMargin = 0;
    }

    QByteArray printed() const { return receipt.state->bytes; }

    MemoryReceiptPrinter receipt;
};

TEST_F(ReceiptTest, RoutinesSendTheirBytes)
{
    const struct {
        const char *what;
        int width;
        int margin;
        std::function<void()> print;
        QByteArray expected;
    } cases[] = {
        {"wrapped word longer than the line stays whole", 5, 0,
         [] { PrintWrapped("abcdefgh", false, false); }, "abcdefgh" + Eol},
        {"wrapped keeps the breaking space", 5, 0, [] { PrintWrapped("abc def", false, false); },
         "abc " + Eol + "def" + Eol},
        {"wrapped centred drops trailing blanks", 5, 1,
         [] { PrintWrapped("abc def", true, false); }, " abc" + Eol + "  def" + Eol},
        {"wrapped empty prints nothing", 40, 0, [] { PrintWrapped("", true, false); }, ""},
        {"wrapped empty kept", 40, 2, [] { PrintWrapped("", false, true); }, "  " + Eol},
        {"wrapped OEM text", 40, 0, [] { PrintWrapped(QStringLiteral("caf\u00e9"), false, false); },
         "caf\x82" + Eol},
        {"wrapped measures the text as the code page spells it", 8, 0,
         [] { PrintWrapped(QStringLiteral("12 \u20ac 34"), false, false); },
         "12 EUR " + Eol + "34" + Eol},
        {"multi-line measures the spelled text", 5, 0,
         [] { PrintMultiLine(QStringLiteral("ab\u20ac"), false, false); },
         "abEU" + Eol + "R" + Eol},
        {"multi-line breaks and checks the inserted rest", 10, 0,
         [] { PrintMultiLine("abcdefghijklmnopqrstuvwxy\r\n  0123456789\rz\n", false, false); },
         "abcdefghi" + Eol + "jklmnopqr" + Eol + "stuvwxy" + Eol + "  0123456" + Eol + "789" + Eol +
             "z" + Eol},
        {"multi-line removes leading blanks of the rest", 5, 0,
         [] { PrintMultiLine("abcd  ef", false, false); }, "abcd" + Eol + "ef" + Eol},
        {"multi-line with width 1 leaves lines whole", 1, 0,
         [] { PrintMultiLine("abc\ndef", false, false); }, "abc" + Eol + "def" + Eol},
        {"multi-line with width 0 centred", 0, 0, [] { PrintMultiLine("ab", true, false); },
         "ab" + Eol},
        {"multi-line keeps an empty line between breaks", 40, 0,
         [] { PrintMultiLine("a\n\nb", false, false); }, "a" + Eol + Eol + "b" + Eol},
        {"double centred in half the width", 40, 2, [] { PrintDouble("Total", true, false); },
         "  " + DoubleLine("       Total")},
        {"double centred as spelled", 20, 0,
         [] { PrintDouble(QStringLiteral("5 \u20ac"), true, false); }, DoubleLine("  5 EUR")},
        {"double not centred", 40, 0, [] { PrintDouble("Total", false, false); },
         DoubleLine("Total")},
        {"double empty kept", 40, 0, [] { PrintDouble("", true, true); }, DoubleLine("")},
        {"separator", 40, 2, [] { PrintSeparator(); }, "  " + QByteArray(39, '-') + Eol},
        {"separator with width 1", 1, 0, [] { PrintSeparator(); }, Eol},
        {"separator with width 0", 0, 0, [] { PrintSeparator(); }, Eol},
        {"barcode", 40, 3, [] { PrintReceiptBarcode("AB-12"); },
         QByteArray("\x1b\x61\x01\x1d\x77\x02\x1d\x68\x3c\x1d\x6b\x04", 12) + "AB-12" +
             QByteArray(1, '\0') + Eol + QByteArray("\x1b\x61\x00", 3)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AppSystemSettings.PrinterWidth = c.width;
        ReceiptMargin = c.margin;
        receipt.state->bytes.clear();
        ASSERT_TRUE(StartReceipt("", ""));
        receipt.state->bytes.clear();
        c.print();
        EXPECT_EQ(printed(), c.expected);
        EXPECT_TRUE(EndReceipt(false));
    }
}

TEST_F(ReceiptTest, HeadingSplitsALongBusinessNameAtItsFirstSpace)
{
    const struct {
        QString name;
        QByteArray heading;
    } cases[] = {
        {"Corner Shop Groceries", DoubleLine("       Corner") + DoubleLine("   Shop Groceries")},
        {"Twenty Char Shop Ltd", DoubleLine("Twenty Char Shop Ltd")},
        {"ABCDEFGHIJKLMNOPQRSTUVWXY", DoubleLine("ABCDEFGHIJKLMNOPQRSTUVWXY")},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        AppSystemSettings.CompanyName = c.name;
        receipt.state->bytes.clear();
        ASSERT_TRUE(StartReceipt("Till", "Thank you"));
        EXPECT_EQ(printed(), Init + c.heading + "               Thank you" + Eol);
        EndReceipt(false);
    }
}

TEST_F(ReceiptTest, EndReceiptFeedsOpensTheDrawerCutsAndEndsTheJob)
{
    const QByteArray feed = Eol.repeated(6);
    const QByteArray cut("\x1b\x69\x00\x00\x00", 5);
    const QByteArray formFeed(1, '\0');
    for (bool drawer : {false, true}) {
        receipt.state->calls.clear();
        StartReceipt("", "");
        receipt.state->bytes.clear();
        EXPECT_TRUE(EndReceipt(drawer));
        const QByteArray drawerCodes = drawer ? QByteArray("\x1b\x70\x00\x32\x32", 5) : "";
        EXPECT_EQ(printed(), feed + drawerCodes + cut + formFeed);
        EXPECT_EQ(receipt.state->calls.mid(3), QStringList({"endPage", "endDocument", "close"}));
    }
}

TEST_F(ReceiptTest, CodeGroupsGoOutAsRawByteValues)
{
    AppSystemSettings.PrinterInitChar = {0x1b, 0x80, 0xa4, 0xff, 0};
    AppSystemSettings.PrinterFormFeed = 0xe9;
    StartReceipt("", "");
    EXPECT_EQ(printed(), QByteArray("\x1b\x80\xa4\xff\x00", 5));
    receipt.state->bytes.clear();
    EndReceipt(false);
    EXPECT_TRUE(printed().endsWith('\xe9'));
}

TEST_F(ReceiptTest, ResultsTellAFailedStartOrAShortReceipt)
{
    AppSystemSettings.ReceiptPrinter = "Till printer";
    receipt.state->failAt = "document";
    EXPECT_FALSE(StartReceipt("", ""));
    PrintWrapped("lost", false, false);
    EndReceipt(false);
    EXPECT_TRUE(printed().isEmpty());
    EXPECT_EQ(receipt.state->calls, QStringList({"open Till printer", "document ", "close"}));

    receipt.state->failAt.clear();
    receipt.state->writeLimit = 8;
    EXPECT_TRUE(StartReceipt("", ""));
    PrintWrapped("cut short", false, false);
    EXPECT_FALSE(EndReceipt(false));
    EXPECT_EQ(ReceiptRawPrinter().level(), 0);

    receipt.state->writeLimit = -1;
    EXPECT_TRUE(StartReceipt("", ""));
    EXPECT_TRUE(EndReceipt(false));
}

}  // namespace
}  // namespace qv::test
