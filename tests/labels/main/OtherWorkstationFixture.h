#pragma once

#include "tests/labels/main/MainWindowFixture.h"
#include "tests/labels/main/ServerWindowDatabase.h"

#include <QTest>

namespace qv::test {

// Two workstations of a shop on one server: the main window, and another workstation's own
// connection to the same database, through which it saves what the window then meets.
class OtherWorkstation : public MainWindowFixture {
protected:
    void SetUp() override
    {
        if (!PostgresTestServer::available())
            GTEST_SKIP() << "No PostgreSQL test server (QV_TEST_PG_DIR is not set).";
        ASSERT_TRUE(server.ready()) << server.error().toStdString();
        MainWindowFixture::SetUp();
        prepareShop();
        other.configurePostgreSQL(PostgresTestServer::host(), PostgresTestServer::port(),
                                  server.name(), PostgresTestServer::user());
        QString error;
        ASSERT_TRUE(other.open(error)) << error.toStdString();
        openShownWindow();
    }
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        other.close();
    }
    void chooseDatabase() override { alias = server.use(); }

    // What the shop holds before the window opens.
    virtual void prepareShop()
    {
        storeItem(QStringLiteral("B-2"), QStringLiteral("Bananas"));
        storeItem(QStringLiteral("C-3"), QStringLiteral("Cherries"));
    }

    void openShownWindow()
    {
        openWindow().show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // A table of the other workstation, on its first record in the index's order.
    std::unique_ptr<TTable> otherTable(const char *tableName, const QString &index = QString())
    {
        return NewTable(other, QLatin1String(tableName), index, true);
    }

    ServerWindowDatabase server;
    TDatabase other{QStringLiteral("other-workstation")};
};

}  // namespace qv::test
