#pragma once

// The start-up steps QV3 logs on standard error, as the process tests follow them.

#include "tests/support/PrivateDisplay.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTest>

namespace {

const QStringList EveryStep = {"1 units",
                               "2 version",
                               "3 environment",
                               "5 data modules",
                               "6 product settings",
                               "7 application type",
                               "8 splash",
                               "9.1 database connection",
                               "9.2 message relay",
                               "9.3 update check",
                               "9.5 verification",
                               "9.6 login",
                               "9.7 main window",
                               "10 splash freed",
                               "11 message loop",
                               "12 end"};

// The steps the program logged, in the order it logged them.
inline QStringList loggedSteps(const QString &errors)
{
    static const QRegularExpression line(QStringLiteral("^Start-up: (.*)$"),
                                         QRegularExpression::MultilineOption);
    QStringList steps;
    for (auto match = line.globalMatch(errors); match.hasNext();) steps << match.next().captured(1);
    return steps;
}

// Every step up to and including lastStep, then the release and the end.
inline QStringList stepsStoppingAfter(const QString &lastStep)
{
    QStringList steps = EveryStep.mid(0, EveryStep.indexOf(lastStep) + 1);
    steps << "10 splash freed"
          << "11 message loop"
          << "12 end";
    return steps;
}

inline QString appSystemIni(const QString &dataHome)
{
    return dataHome + "/Zubrintek/QV3/AppSystem.ini";
}

// A box takes a key only once it is shown and has the keyboard, which can take a while in a
// sanitizer build.
inline void pressInTheBox(const qv::test::PrivateDisplay &display, const QString &key)
{
    QTest::qWait(3000);
    display.press(key);
}

}  // namespace
