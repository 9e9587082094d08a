#include <gtest/gtest.h>

#include "framework/print/RawPrinter.h"
#include "tests/support/MemorySpooler.h"

namespace qv::test {
namespace {

struct RawPrinterTest : ::testing::Test {
    std::shared_ptr<MemorySpooler::State> state = std::make_shared<MemorySpooler::State>();
    TRAWPrinter printer{std::make_unique<MemorySpooler>(state)};
};

TEST_F(RawPrinterTest, BeginDocStopsAtTheFailedStageAndEndDocClosesWhatOpened)
{
    const struct {
        QString failAt;
        int level;
        QStringList endCalls;
    } cases[] = {
        {"open", 0, {}},
        {"document", 1, {"close"}},
        {"page", 2, {"endDocument", "close"}},
        {"", 3, {"endPage", "endDocument", "close"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.failAt.toStdString());
        state->failAt = c.failAt;
        state->calls.clear();
        state->bytes.clear();
        EXPECT_EQ(printer.BeginDoc(), c.level == 3);
        EXPECT_EQ(printer.level(), c.level);
        EXPECT_EQ(printer.WriteStr("ab"), c.level == 3);
        EXPECT_EQ(state->bytes, c.level == 3 ? QByteArray("ab") : QByteArray());
        const qsizetype begun = state->calls.size();
        EXPECT_TRUE(printer.EndDoc());
        EXPECT_EQ(state->calls.mid(begun), c.endCalls);
    }
}

TEST_F(RawPrinterTest, EmptyNameTakesTheDefaultPrinterAndNoDefaultOpensNothing)
{
    EXPECT_TRUE(printer.BeginDoc());
    EXPECT_EQ(printer.PrinterName, "receipt");
    EXPECT_EQ(state->calls.first(), "open receipt");
    printer.EndDoc();

    printer.PrinterName.clear();
    state->defaultName.clear();
    state->calls.clear();
    EXPECT_FALSE(printer.BeginDoc());
    EXPECT_EQ(printer.level(), 0);
    EXPECT_TRUE(state->calls.isEmpty());
}

TEST_F(RawPrinterTest, BeginDocOnAStartedPageStartsNothingNew)
{
    printer.DocumentTitle = "Receipt";
    ASSERT_TRUE(printer.BeginDoc());
    ASSERT_TRUE(printer.BeginDoc());
    EXPECT_EQ(state->calls, QStringList({"open receipt", "document Receipt", "page"}));
}

TEST_F(RawPrinterTest, AbortDiscardsTheJobAndDestructionAbortsAnOpenOne)
{
    ASSERT_TRUE(printer.BeginDoc());
    EXPECT_TRUE(printer.Abort());
    EXPECT_EQ(state->calls.mid(3), QStringList({"abort", "close"}));

    state->calls.clear();
    {
        TRAWPrinter doomed(std::make_unique<MemorySpooler>(state));
        doomed.PrinterName = "receipt";
        ASSERT_TRUE(doomed.BeginDoc());
    }
    EXPECT_EQ(state->calls.mid(3), QStringList({"abort", "close"}));
}

TEST_F(RawPrinterTest, LineEndsAndShortWrites)
{
    ASSERT_TRUE(printer.BeginDoc());
    EXPECT_TRUE(printer.WriteLn(QStringLiteral("x")));
    EXPECT_TRUE(printer.CR());
    EXPECT_TRUE(printer.LF());
    EXPECT_TRUE(printer.NextPage());
    EXPECT_TRUE(printer.WriteStr(QString()));
    EXPECT_EQ(state->bytes, QByteArray("x\n\r\r\n\f"));
    EXPECT_FALSE(printer.writeFailed());

    state->writeLimit = state->bytes.size() + 1;
    EXPECT_FALSE(printer.WriteStr("yz"));
    EXPECT_TRUE(printer.writeFailed());
    EXPECT_EQ(printer.Write("w", 1), 0);
}

}  // namespace
}  // namespace qv::test
