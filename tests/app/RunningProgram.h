#pragma once

// A running QV3 as the process tests follow it, and the data folders they start it on.

#include "framework/core/AppEnvironment.h"
#include "framework/core/SystemSettings.h"
#include "framework/db/DataNexus.h"
#include "framework/db/TableVerification.h"
#include "labels/ProductSettings.h"
#include "labels/ProductStartup.h"
#include "labels/TData.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// QV3 started under the offscreen platform. Its message boxes and questions are logged on
// standard error as they open, which is how these tests follow it; a modal question keeps it
// waiting until it is terminated.
class RunningProgram {
public:
    RunningProgram(const QString &executable, const QStringList &arguments, const QString &dataHome,
                   const QProcessEnvironment &extra = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_DATA_HOME", dataHome);
        environment.insert("XDG_CONFIG_HOME", dataHome + "/config");
        for (const QString &name : extra.keys()) environment.insert(name, extra.value(name));
        m_process.setProcessEnvironment(environment);
        m_process.setReadChannel(QProcess::StandardError);
        m_process.start(executable, arguments);
    }
    ~RunningProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool waitForMessage(const QString &text, int milliseconds = 20000, int times = 1)
    {
        QDeadlineTimer deadline(milliseconds);
        for (;;) {
            // An event loop run in between (a wait of the test's own) may have buffered the text
            // already, and the wait below only sees what arrives after it.
            errors += QString::fromLocal8Bit(m_process.readAllStandardError());
            if (errors.count(text) >= times)
                return true;
            if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
                return false;
        }
    }

    // Waits until the program has handled what it was given: clicks and keys sent to the display
    // arrive in order, but the work one leaves for later may still be queued behind the next.
    // Idle is at most one clock tick of processor time in 300 ms.
    bool waitUntilIdle(int milliseconds = 20000) const
    {
        QDeadlineTimer deadline(milliseconds);
        long long before = processorTicks();
        while (!deadline.hasExpired()) {
            QThread::msleep(300);
            const long long now = processorTicks();
            // A program waiting for a processor uses none either: idle only when it sleeps.
            if (now < 0 || (now - before <= 1 && !mainThreadRunnable()))
                return now >= 0;
            before = now;
        }
        return false;
    }

    // SIGTERM without waiting for the end, for a close that asks something on the way.
    void requestEnd() { m_process.terminate(); }

    // SIGTERM, as a logout or `kill` sends it: the program must end normally.
    int terminate()
    {
        m_process.terminate();
        return waitForNormalExit();
    }

    // What the end of a desktop session sends: SIGTERM and, right after it, SIGHUP.
    int endSession()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        ::kill(pid_t(m_process.processId()), SIGHUP);
        return waitForNormalExit();
    }

    int waitForExit()
    {
        if (!m_process.waitForFinished(30000))
            return -1;
        errors += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_process.exitCode();
    }

    // What a failed wait shows: all the program wrote on standard error and how it ended, once it
    // has (it is given a moment to). A program that died before its window showed says why here.
    std::string account()
    {
        m_process.waitForFinished(1000);
        errors += QString::fromLocal8Bit(m_process.readAllStandardError());
        return (errors + "\n[QV3 " + ending() + "]").toStdString();
    }

    QString errors;

private:
    // The exit code, or -1 when the program was killed or did not end in time.
    int waitForNormalExit()
    {
        if (!m_process.waitForFinished(15000) || m_process.exitStatus() != QProcess::NormalExit)
            return -1;
        errors += QString::fromLocal8Bit(m_process.readAllStandardError());
        return m_process.exitCode();
    }

    // The fields of the program's /proc stat line after the command name, which is in brackets
    // and may hold spaces; none once it is gone.
    QList<QByteArray> statFields() const
    {
        QFile stat(QString("/proc/%1/stat").arg(m_process.processId()));
        if (m_process.processId() == 0 || !stat.open(QIODevice::ReadOnly))
            return {};
        const QByteArray line = stat.readAll();
        return line.mid(line.lastIndexOf(')') + 2).split(' ');
    }

    // User and system clock ticks the program has used, or -1 once it is gone.
    long long processorTicks() const
    {
        const QList<QByteArray> fields = statFields();
        // utime and stime are the 14th and 15th fields of the line, 12th and 13th after the name.
        return fields.size() > 12 ? fields[11].toLongLong() + fields[12].toLongLong() : -1;
    }

    // Whether the main thread is running or waiting for a processor (state R).
    bool mainThreadRunnable() const
    {
        const QList<QByteArray> fields = statFields();
        return !fields.isEmpty() && fields[0] == "R";
    }

    QString ending() const
    {
        if (m_process.state() != QProcess::NotRunning)
            return "still running";
        if (m_process.error() == QProcess::FailedToStart)
            return "failed to start: " + m_process.errorString();
        // After a crash the exit code is the signal's number.
        if (m_process.exitStatus() == QProcess::CrashExit)
            return QString("killed by signal %1 (%2)")
                .arg(m_process.exitCode())
                .arg(QString::fromLocal8Bit(strsignal(m_process.exitCode())));
        return QString("exited with code %1").arg(m_process.exitCode());
    }

    QProcess m_process;
};

const QString CreateQuestion = "File does not exist. Create?";

// The exit status of a start that ended before its data was open, whether a failure stopped it or
// it was ended while it asked a question.
constexpr int StartNotCompleted = 1;

// The splash window at form scale 100 on the display's 96 dots per inch, and the login it turns
// into.
const QSize SplashSize(590, 340);
const QSize LoginSize(590, 400);

// The main window is the first window of another width than the login.
inline bool IsMainWindow(QSize size)
{
    return size.width() != LoginSize.width();
}

// Where a user clicks in the main window shown in English at form scale 100 on the private
// display, relative to its top left corner (the ribbon has no keys of its own for these).
namespace MainWindow {
const QPoint SetupTabInEnglish(258, 12);
const QPoint LabelFormatsInEnglish(55, 57);
const QPoint DevicePreferencesInEnglish(179, 71);
const QPoint HelpTabInEnglish(318, 12);
const QPoint SoftwareUpdateInEnglish(367, 50);
}  // namespace MainWindow

// Help > Software Update in the main window `main`, shown in English.
inline void ClickSoftwareUpdate(const qv::test::PrivateDisplay &display, const QString &main)
{
    display.focus(main);
    display.click(display.windowPosition(main) + MainWindow::HelpTabInEnglish);
    display.click(display.windowPosition(main) + MainWindow::SoftwareUpdateInEnglish);
}

// Presses the key in the login once it is shown.
inline void AnswerTheLogin(RunningProgram &program, const qv::test::PrivateDisplay &display,
                           const QString &key)
{
    // A sanitizer build among a full parallel test run can take long to get there.
    ASSERT_FALSE(
        display.waitForWindow([](QSize size) { return size == LoginSize; }, 90000).isEmpty())
        << program.account();
    display.press(key);
}

// A copy of the built program with the files it finds beside it (catalogs, help, skins) in
// `folder`, its executable named `name`: what a test may change or replace there leaves the build
// alone. The path of the copied executable, or an empty text when a file could not be copied.
inline QString CopyOfTheProgram(const QString &folder, const QString &name)
{
    const QFileInfo built(QStringLiteral(QV3_EXECUTABLE));
    const QDir from = built.dir();
    QDirIterator files(from.path(), QDir::Files | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString file = files.next();
        const QString relative = from.relativeFilePath(file);
        const QString copy = folder + u'/' + (relative == built.fileName() ? name : relative);
        if (!QDir().mkpath(QFileInfo(copy).path()) || !QFile::copy(file, copy))
            return {};
    }
    return folder + u'/' + name;
}

inline void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

}  // namespace

namespace {

class CreateEveryTable : public qv::TableQuestions {
public:
    Answer ask(const QString &, const QString &) override { return Answer::Yes; }
};

// What the first start leaves once the user said Yes to creating the tables: the embedded
// database in the data folder of dataHome.
inline void CreateTablesAsTheFirstStartDoes(const QString &dataHome,
                                            const std::function<void()> &thenStore = {})
{
    qv::DataDir = dataHome + "/Zubrintek/QV3/";
    qv::UserDataDir = qv::DataDir;
    QDir().mkpath(qv::DataDir + "Dta");
    qv::InitVersion();
    qv::AppSystemSettings = qv::TAppSystemSettings();
    // As the program reads its settings before the verification: a first start's verification
    // writes them back to the file this names.
    qv::ReadProductIni();
    qv::test::RecordingMessageBoxes boxes;
    CreateEveryTable questions;
    qv::SetTableQuestions(&questions);
    {
        qv::TDataNexus nexus;
        qv::DataNexus = &nexus;
        qv::TData data(nexus.dbApp);
        qv::Data = &data;
        ASSERT_TRUE(qv::ConnectAppDatabase("QV3", true));
        ASSERT_EQ(qv::VerifyDataFiles(nullptr), 1);
        // The settings a first start writes must reach their file: no box on the way.
        for (const auto &box : boxes.boxes)
            ADD_FAILURE() << box.heading.toStdString() << ' ' << box.message.toStdString();
        if (thenStore)
            thenStore();
        qv::Data = nullptr;
        qv::DataNexus = nullptr;
    }
    qv::SetTableQuestions(nullptr);
}

}  // namespace

namespace {

// The first start on an empty data folder up to the login, on a display of its own: the splash
// shows while the three tables are asked for and created (Enter says Yes), then the login follows.
class FirstStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(display.started());
        program = std::make_unique<RunningProgram>(QV3_EXECUTABLE, QStringList(), dataHome.path(),
                                                   display.environment());
        ASSERT_TRUE(program->waitForMessage(CreateQuestion)) << program->account();
        // The display server maps the splash a moment after the program showed it.
        EXPECT_FALSE(
            display.waitForWindow([](QSize size) { return size == SplashSize; }, 5000).isEmpty());
        for (int table = 1; table <= 3; ++table) {
            ASSERT_TRUE(program->waitForMessage(CreateQuestion, 20000, table))
                << program->account();
            // The box takes the key once it is shown and focused.
            QTest::qWait(300);
            display.press("Return");
        }
        ASSERT_FALSE(display.waitForWindow([](QSize size) { return size == LoginSize; }).isEmpty())
            << program->account();
        // The splash window itself became the login.
        EXPECT_FALSE(display.windowSizes().contains(SplashSize));
    }

    qv::test::PrivateDisplay display;
    QTemporaryDir dataHome;
    std::unique_ptr<RunningProgram> program;
};

}  // namespace
