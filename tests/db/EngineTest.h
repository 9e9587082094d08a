#pragma once

#include "framework/db/Database.h"
#include "tests/support/EngineTestDatabase.h"

#include <gtest/gtest.h>

#include <QSqlError>
#include <QSqlQuery>

#include <memory>
#include <ostream>

namespace qv {

// Names the engine in the test list instead of its bytes.
inline void PrintTo(TEngine engine, std::ostream *out)
{
    *out << test::EngineName(engine);
}

}  // namespace qv

namespace qv::test {

// A test that runs once on each engine, on an empty database of its own.
class EngineTest : public testing::TestWithParam<TEngine> {
protected:
    void SetUp() override
    {
        m_engine = std::make_unique<EngineTestDatabase>(GetParam());
        if (GetParam() == TEngine::PostgreSQL && !PostgresTestServer::available())
            GTEST_SKIP() << qPrintable(m_engine->error());
        ASSERT_TRUE(m_engine->ready()) << qPrintable(m_engine->error());
    }

    TDatabase &db() { return m_engine->database(); }

    void exec(const QString &sql)
    {
        QSqlQuery query(db().connection());
        ASSERT_TRUE(query.exec(sql))
            << qPrintable(sql) << ": " << qPrintable(query.lastError().text());
    }

    // The first column of every row the statement gives.
    QVariantList column(const QString &sql)
    {
        QSqlQuery query(db().connection());
        EXPECT_TRUE(query.exec(sql))
            << qPrintable(sql) << ": " << qPrintable(query.lastError().text());
        QVariantList values;
        while (query.next()) values.append(query.value(0));
        return values;
    }

private:
    std::unique_ptr<EngineTestDatabase> m_engine;
};

inline std::string EngineParamName(const testing::TestParamInfo<TEngine> &info)
{
    return EngineName(info.param);
}

#define QV_INSTANTIATE_ON_BOTH_ENGINES(suite)                                               \
    INSTANTIATE_TEST_SUITE_P(Engines, suite,                                                \
                             testing::Values(qv::TEngine::SQLite, qv::TEngine::PostgreSQL), \
                             qv::test::EngineParamName)

}  // namespace qv::test
