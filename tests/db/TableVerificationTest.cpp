#include "framework/db/TableStore.h"
#include "framework/db/TableVerification.h"
#include "tests/db/EngineTest.h"
#include "tests/support/RecordingMessageBoxes.h"

namespace qv {
namespace {

using test::EngineTest;
using Answer = TableQuestions::Answer;

TTableDef itemsV1()
{
    return {QStringLiteral("Items"),
            QStringLiteral("Item File"),
            {{QStringLiteral("ItemNo"), QString(), TFieldKind::AutoInc, 10, 0, {}, false},
             {QStringLiteral("Code"), QString(), TFieldKind::ShortString, 10, 0, {}, false}},
            {}};
}

TTableDef itemsV2()
{
    TTableDef table = itemsV1();
    table.Fields[1].Units = 15;
    return table;
}

class ScriptedQuestions : public TableQuestions {
public:
    ScriptedQuestions() { SetTableQuestions(this); }
    ~ScriptedQuestions() override { SetTableQuestions(nullptr); }

    Answer ask(const QString &instruction, const QString &text) override
    {
        asked.append(instruction + u'|' + text);
        return answer;
    }

    Answer answer = Answer::No;
    QStringList asked;
};

class TextProgress : public VerifyProgress {
public:
    void setText(const QString &text) override { texts.append(text); }
    QStringList texts;
};

enum class Stored { Missing, Equal, Older };

struct VerifyCase {
    const char *what;
    Stored stored;
    bool createAll, restructureAll, changed, checkStructure;
    Answer answer;
    // Expected:
    int questions;
    bool throws;
    bool createAllAfter, restructureAllAfter, changedAfter;
    bool upToDate;  // the table exists with the current definition
};

const char *const CreateQuestion = "Items - Item File|File does not exist. Create?";

const VerifyCase VerifyCases[] = {
    {"create refused", Stored::Missing, false, false, false, true, Answer::No, 1, true, false,
     false, false, false},
    {"create accepted", Stored::Missing, false, false, false, true, Answer::Yes, 1, false, false,
     false, false, true},
    {"create for all", Stored::Missing, false, false, false, true, Answer::YesToAll, 1, false, true,
     false, false, true},
    {"create already for all", Stored::Missing, true, false, false, true, Answer::No, 0, false,
     true, false, false, true},
    {"rebuild refused", Stored::Older, false, false, true, true, Answer::No, 1, true, false, false,
     false, false},
    {"rebuild accepted", Stored::Older, false, false, false, true, Answer::Yes, 1, false, false,
     false, true, true},
    {"rebuild for all", Stored::Older, false, false, false, true, Answer::YesToAll, 1, false, false,
     true, true, true},
    {"rebuild already for all", Stored::Older, false, true, false, true, Answer::No, 0, false,
     false, true, true, true},
    {"structure not checked", Stored::Older, false, false, false, false, Answer::No, 0, false,
     false, false, false, false},
    {"equal leaves changed false", Stored::Equal, false, false, false, true, Answer::No, 0, false,
     false, false, false, true},
    {"equal leaves changed true", Stored::Equal, false, false, true, true, Answer::No, 0, false,
     false, false, true, true},
};

class TableVerificationTest : public EngineTest {};

TEST_P(TableVerificationTest, QuestionsAndOutcomes)
{
    for (const VerifyCase &c : VerifyCases) {
        SCOPED_TRACE(c.what);
        QSqlQuery(db().connection()).exec(QStringLiteral("DROP TABLE IF EXISTS \"Items\""));
        QSqlQuery(db().connection()).exec(QStringLiteral("DROP TABLE IF EXISTS qv_table_defs"));
        QString error;
        if (c.stored != Stored::Missing) {
            ASSERT_TRUE(CreateTable(db(), c.stored == Stored::Equal ? itemsV2() : itemsV1(), error))
                << qPrintable(error);
        }

        ScriptedQuestions questions;
        questions.answer = c.answer;
        bool createAll = c.createAll;
        bool restructureAll = c.restructureAll;
        bool changed = c.changed;
        QString failure;
        try {
            VerifyTable(
                createAll, restructureAll, changed, c.checkStructure,
                [](TDatabase &, const QString &) { return itemsV2(); }, db(),
                QStringLiteral("Items"), QStringLiteral("Item File"), nullptr);
        } catch (const TableVerificationError &e) {
            failure = QString::fromUtf8(e.what());
        }
        EXPECT_EQ(questions.asked.size(), c.questions);
        EXPECT_EQ(failure, c.throws ? QStringLiteral("Items - Item File") : QString());
        EXPECT_EQ(createAll, c.createAllAfter);
        EXPECT_EQ(restructureAll, c.restructureAllAfter);
        EXPECT_EQ(changed, c.changedAfter);
        EXPECT_EQ(db().tableExists(QStringLiteral("Items")) &&
                      SameTableStructure(db(), QStringLiteral("Items"), itemsV2()),
                  c.upToDate);
        if (c.questions > 0 && c.stored == Stored::Missing) {
            EXPECT_EQ(questions.asked.front(), QLatin1String(CreateQuestion));
        }
    }
}

TEST_P(TableVerificationTest, TextsOfTheRebuild)
{
    QString error;
    ASSERT_TRUE(CreateTable(db(), itemsV1(), error)) << qPrintable(error);
    ScriptedQuestions questions;
    questions.answer = Answer::Yes;
    TextProgress progress;
    bool createAll = false, restructureAll = false, changed = false;
    VerifyTable(
        createAll, restructureAll, changed, true,
        [](TDatabase &, const QString &) { return itemsV2(); }, db(), QStringLiteral("Items"),
        QStringLiteral("Item File"), &progress);
    EXPECT_EQ(questions.asked,
              QStringList{QStringLiteral(
                  "Items - Item File\rData file MUST be updated.|It is recommended you to click "
                  "the \"Yes\" button. However before you proceed, make sure that all other "
                  "users close this program.\rIf you cancel this update, the program will not "
                  "function properly and you may experience severe system failure.")});
    EXPECT_EQ(progress.texts.front(), QStringLiteral("Verifying \"Items\" file"));
    EXPECT_EQ(progress.texts.back(), QStringLiteral("Restructuring \"Items\" (100% completed)."));
}

TEST_P(TableVerificationTest, UnknownTableAndUnaskedQuestionsFail)
{
    bool createAll = false, restructureAll = false, changed = false;
    const auto verify = [&](const GetDictionary &dictionary) {
        VerifyTable(createAll, restructureAll, changed, true, dictionary, db(),
                    QStringLiteral("Items"), QStringLiteral("Item File"), nullptr);
    };
    EXPECT_THROW(verify([](TDatabase &, const QString &) { return std::nullopt; }),
                 TableVerificationError);
    // Without anyone to ask, nothing is created.
    EXPECT_THROW(verify([](TDatabase &, const QString &) { return itemsV1(); }),
                 TableVerificationError);
    EXPECT_FALSE(db().tableExists(QStringLiteral("Items")));
}

TEST_P(TableVerificationTest, PacksOnlyAFileWithMuchFreeSpace)
{
    exec(QStringLiteral("CREATE TABLE \"Blobs\" (t text)"));
    for (int i = 0; i < 40; ++i)
        exec(QStringLiteral("INSERT INTO \"Blobs\" VALUES ('%1')").arg(QString(100000, u'x')));
    test::RecordingMessageBoxes boxes;
    PackTables(db());
    EXPECT_TRUE(boxes.boxes.empty());

    exec(QStringLiteral("DELETE FROM \"Blobs\""));
    PackTables(db());
    if (GetParam() == TEngine::PostgreSQL) {
        EXPECT_TRUE(boxes.boxes.empty());
        return;
    }
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].type, TMsgDlgType::Information);
    EXPECT_EQ(boxes.boxes[0].heading, QStringLiteral("Click OK to continue."));
    EXPECT_EQ(boxes.boxes[0].message, QStringLiteral("1 files need packing."));
    EXPECT_EQ(column(QStringLiteral("PRAGMA freelist_count")), QVariantList{0});
}

QV_INSTANTIATE_ON_BOTH_ENGINES(TableVerificationTest);

}  // namespace
}  // namespace qv
