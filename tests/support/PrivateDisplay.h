#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QMap>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdlib>
#include <functional>

namespace qv::test {

// An X display of its own (Xvfb), where QV3 runs on the real window system and keys reach its
// windows as a user types them (xdotool).
class PrivateDisplay {
public:
    PrivateDisplay()
    {
        // The server picks a free display number and writes it to its standard output once it
        // accepts connections. By default it would reset whenever its last client leaves (every
        // xdotool call here is a client), dropping a connection that is being set up at that
        // moment: the program starting then finds no display and the toolkit aborts it.
        m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1280x1024x24", "-nolisten",
                                "tcp", "-noreset"});
        QDeadlineTimer deadline(20000);
        while (!m_server.canReadLine() && m_server.waitForReadyRead(int(deadline.remainingTime())))
            ;
        const QByteArray number = m_server.readLine().trimmed();
        if (!number.isEmpty())
            m_name = ":" + QString::fromLatin1(number);
    }
    ~PrivateDisplay()
    {
        m_server.terminate();
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }

    bool started() const { return !m_name.isEmpty(); }

    // What QV3 needs to show its windows here.
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment;
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", m_name);
        return environment;
    }

    // The program's shown windows by their sizes. The message boxes, which have no frame, leave
    // the window name xdotool reads empty: they are counted only with `withBoxes`, by the class
    // the program gives all its windows.
    QMap<QString, QSize> windows(bool withBoxes = false) const
    {
        QMap<QString, QSize> sizes;
        const QString ids =
            xdotool({"search", "--onlyvisible", withBoxes ? "--class" : "--name", "Quorvel"});
        for (const QString &id : ids.split('\n', Qt::SkipEmptyParts))
            sizes.insert(id, windowGeometry(id).size());
        return sizes;
    }
    QList<QSize> windowSizes() const { return windows().values(); }

    // Waits for a window of the wanted size; its id, or an empty text.
    QString waitForWindow(const std::function<bool(QSize)> &wanted, int milliseconds = 20000,
                          bool withBoxes = false) const
    {
        QDeadlineTimer deadline(milliseconds);
        do {
            const QMap<QString, QSize> shown = windows(withBoxes);
            for (auto window = shown.begin(); window != shown.end(); ++window)
                if (wanted(window.value()))
                    return window.key();
            QThread::msleep(10);
        } while (!deadline.hasExpired());
        return QString();
    }

    // With no window manager to do it, the keyboard goes to a window only when it is given.
    void focus(const QString &window) const { xdotool({"windowfocus", "--sync", window}); }

    // A key pressed in the focused window.
    void press(const QString &key) const { xdotool({"key", key}); }

    // Text typed into the focused window, key by key.
    void type(const QString &text) const { xdotool({"type", "--delay", "20", text}); }

    // A left click at a point of the screen.
    void click(QPoint point, int times = 1) const
    {
        xdotool({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y()),
                 "click", "--repeat", QString::number(times), "1"});
    }

    // Turns the mouse wheel at a point of the screen, notches down (negative: up).
    void wheel(QPoint point, int notches) const
    {
        xdotool({"mousemove", "--sync", QString::number(point.x()), QString::number(point.y()),
                 "click", "--repeat", QString::number(std::abs(notches)), notches > 0 ? "5" : "4"});
    }

    // Waits for a shown window whose title matches the pattern (xdotool's regular expression);
    // its id, or an empty text.
    QString waitForWindowTitled(const QString &text, int milliseconds = 20000) const
    {
        QDeadlineTimer deadline(milliseconds);
        do {
            const QString ids = xdotool({"search", "--onlyvisible", "--name", text});
            if (!ids.isEmpty())
                return ids.split('\n', Qt::SkipEmptyParts).first();
            QThread::msleep(50);
        } while (!deadline.hasExpired());
        return QString();
    }

    // Waits until no shown window's title matches the pattern.
    bool waitForWindowGone(const QString &text, int milliseconds = 20000) const
    {
        QDeadlineTimer deadline(milliseconds);
        while (!xdotool({"search", "--onlyvisible", "--name", text}).isEmpty()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(50);
        }
        return true;
    }

    // The titles of the shown windows.
    QStringList windowTitles() const
    {
        QStringList titles;
        for (const QString &id :
             xdotool({"search", "--onlyvisible", "--name", "."}).split('\n', Qt::SkipEmptyParts))
            titles << xdotool({"getwindowname", id}).trimmed();
        return titles;
    }

    // Where a window's top left corner lies on the screen.
    QPoint windowPosition(const QString &window) const { return windowGeometry(window).topLeft(); }

    // Where a window lies on the screen and how large it is, as xdotool reads it ("X=", "Y=",
    // "WIDTH=", "HEIGHT=" lines).
    QRect windowGeometry(const QString &window) const
    {
        QHash<QString, int> values;
        for (const QString &line :
             xdotool({"getwindowgeometry", "--shell", window}).split('\n', Qt::SkipEmptyParts))
            values.insert(line.section(u'=', 0, 0), line.section(u'=', 1).toInt());
        return QRect(values.value("X"), values.value("Y"), values.value("WIDTH", -1),
                     values.value("HEIGHT", -1));
    }

    // Whether the window is a top-level window of the screen, not a part of another window.
    bool isTopLevel(const QString &window) const
    {
        QString tree;
        run("xwininfo", {"-id", window, "-children"}, &tree);
        const QString parent = tree.section(QLatin1String("Parent window id:"), 1, 1);
        return parent.section(u'\n', 0, 0).contains(QLatin1String("(the root window)"));
    }

    // The states the program asked for its window (_NET_WM_STATE_ABOVE, ...).
    QStringList windowStates(const QString &window) const
    {
        QString property;
        run("xprop", {"-id", window, "_NET_WM_STATE"}, &property);
        if (!property.contains(u'='))
            return {};
        QStringList states = property.section(u'=', 1).split(u',', Qt::SkipEmptyParts);
        for (QString &state : states) state = state.trimmed();
        return states;
    }

    // The whole screen as a PNG file (ImageMagick's import).
    bool screenshot(const QString &path) const { return run("import", {"-window", "root", path}); }

private:
    QString xdotool(const QStringList &arguments) const
    {
        QString output;
        run("xdotool", arguments, &output);
        return output;
    }

    bool run(const QString &program, const QStringList &arguments, QString *output = nullptr) const
    {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", m_name);
        tool.setProcessEnvironment(environment);
        tool.start(program, arguments);
        const bool finished = tool.waitForFinished(10000);
        if (output)
            *output = QString::fromLocal8Bit(tool.readAllStandardOutput());
        return finished && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
    }

    QProcess m_server;
    QString m_name;
};

}  // namespace qv::test
