// How long a text sent through the message relay takes to reach the receiving client's thread:
// two relay clients with connections of their own on a throw-away PostgreSQL cluster on loopback
// (QV_TEST_PG_DIR, started by tests/support/postgres-test-server.sh). The time runs from the
// sender's call to the receiver's messageReceived, which is what the program's main thread gets.

#include "framework/db/Database.h"
#include "framework/db/MessageRelay.h"
#include "tests/support/PostgresTestServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qv;

// Sends the texts one at a time, each waiting for its arrival before the next is sent. It exits
// with 1 on any setup or delivery failure, 2 when the 99th percentile reaches 50 ms, and 0
// otherwise.
int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    if (!test::PostgresTestServer::available()) {
        std::fputs("Set QV_TEST_PG_DIR to a cluster of tests/support/postgres-test-server.sh.\n",
                   stderr);
        return 1;
    }
    // The first argument is the number of texts, raised to at least 1 (an argument of 0 or text
    // gives 1); without an argument, 1000.
    const int texts = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    // The database is dropped and created again so that each run starts empty.
    const QString error = test::PostgresTestServer::execute(
        {"DROP DATABASE IF EXISTS qvbench_relay", "CREATE DATABASE qvbench_relay"});
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    TDatabase session(QStringLiteral("bench_relay"));
    session.configurePostgreSQL(test::PostgresTestServer::host(), test::PostgresTestServer::port(),
                                QStringLiteral("qvbench_relay"), test::PostgresTestServer::user());
    TMessageRelay sender, receiver;
    sender.setDescription(RelayDescription("", "Paul", "office", "192.0.2.70", "Quorvel"));
    receiver.setDescription(RelayDescription("", "Marie", "till-2", "192.0.2.7", "Quorvel"));
    QString reason;
    // The two clients are activated on the one session only after it opens; whichever of the three
    // steps fails first leaves its reason for the message.
    if (!session.open(reason) || !sender.activate(session, reason) ||
        !receiver.activate(session, reason)) {
        std::fprintf(stderr, "%s\n", qPrintable(reason));
        return 1;
    }

    std::vector<double> milliseconds;
    QElapsedTimer clock;
    QEventLoop loop;
    // On arrival the receiver's signal records the time since this text's clock start and quits
    // the nested loop with 0, so exec returns 0.
    QObject::connect(&receiver, &TMessageRelay::messageReceived, &loop, [&] {
        milliseconds.push_back(double(clock.nsecsElapsed()) / 1e6);
        loop.quit();
    });
    // One single-shot timer, restarted for each text, ends the loop with 1 if nothing arrives
    // within 5 s, so a lost text cannot hang the run.
    QTimer giveUp;
    giveUp.setSingleShot(true);
    QObject::connect(&giveUp, &QTimer::timeout, &loop, [&] { loop.exit(1); });
    const QString text = QStringLiteral("Please call the office about the order of 12 boxes.");
    for (int i = 0; i < texts; ++i) {
        // The clock starts before sendText, so each time includes the sender's own call.
        clock.start();
        if (!sender.sendText(receiver.clientId(), text, reason)) {
            std::fprintf(stderr, "%s\n", qPrintable(reason));
            return 1;
        }
        giveUp.start(5000);
        if (loop.exec() != 0) {
            std::fputs("A text did not arrive within 5 s.\n", stderr);
            return 1;
        }
    }
    sender.deactivate();
    receiver.deactivate();
    session.close();
    // WITH (FORCE) ends any connection still on the database, so the drop is not refused.
    test::PostgresTestServer::execute({"DROP DATABASE IF EXISTS qvbench_relay WITH (FORCE)"});

    std::sort(milliseconds.begin(), milliseconds.end());
    // Index by share of the sorted count, clamped to the last: with 1000 texts, at(0.99) reads
    // index 990 and at(0.5) index 500.
    const auto at = [&](double share) {
        return milliseconds[std::min(milliseconds.size() - 1, size_t(share * milliseconds.size()))];
    };
    std::printf("relay texts: %d\nmedian: %.3f ms\np95: %.3f ms\np99: %.3f ms\nmax: %.3f ms\n",
                texts, at(0.5), at(0.95), at(0.99), milliseconds.back());
    return at(0.99) < 50 ? 0 : 2;
}
