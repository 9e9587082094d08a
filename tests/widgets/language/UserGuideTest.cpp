/*
 * Tests the user guide's help contexts: how each number maps to a local HTML page with an optional
 * anchor, how the shown language picks the English or the French guide, how an anchor survives
 * through a redirecting local page, how F1 picks between a control's context and its window's, and
 * which boxes report failures. The UserGuide fixture holds a RecordingHelpBrowser that keeps the
 * URLs it is handed instead of launching anything, so every test checks what would have been
 * opened.
 */
#include "tests/widgets/WindowTest.h"

#include "framework/core/Translation.h"
#include "framework/widgets/language/THelpBrowser.h"
#include "tests/support/RecordingHelpBrowser.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>

namespace qv::test {

namespace {

class UserGuide : public WindowTest {
protected:
    // Records in opened each URL that is handed on; setting opens to false makes those opens fail.
    RecordingHelpBrowser browser;
};

// Every help context of the program's windows has its page, and an anchor it names is a heading
// of that page.
TEST_F(UserGuide, EveryWindowsHelpContextHasItsPage)
{
    struct Case {
        int context;
        QString page;
    };
    // Each context number is paired with the file name it must resolve to, followed by "#" and the
    // anchor when the context points at a section.
    const Case cases[] = {
        {10, "main-window.html"},
        {1001, "index.html"},
        {1002, "getting-started.html"},
        {1040, "software-preferences.html"},
        {1041, "software-preferences.html#general"},
        {1042, "software-preferences.html#setup-label-defaults"},
        {1043, "software-preferences.html#field-definitions"},
        {1044, "software-preferences.html#scale-setup"},
        {1100, "main-window.html#label-information"},
        {1200, "main-window.html#field-details"},
        {1300, "main-window.html#typing-the-items-information"},
        {1050, "system-preferences.html"},
        {1051, "system-preferences.html#general"},
        {1052, "system-preferences.html#email-and-update"},
        {1053, "system-preferences.html#sound"},
        {1060, "list-reports.html"},
        {1061, "list-reports.html#report-limits"},
        {1070, "backup.html"},
        {1080, "update.html"},
        {7200, "device-preferences.html"},
        {7201, "device-preferences.html#general"},
        {7202, "device-preferences.html#client-display"},
        {7203, "device-preferences.html#receipt-printer"},
        {7204, "device-preferences.html#label-printer"},
        {9000, "label-formats.html"},
        {9001, "label-formats.html#paper-and-labels"},
        {9002, "label-formats.html#fields"},
        {9003, "label-formats.html#barcode-and-image"},
        {9100, "template.html"},
        {9200, "designer.html"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.context);
        const QUrl url = HelpContextUrl(c.context);
        ASSERT_TRUE(url.isLocalFile());
        // The file name and the fragment are joined back together, so for example context 1041
        // must give "software-preferences.html" plus "#general".
        EXPECT_EQ(url.fileName() + (url.hasFragment() ? "#" + url.fragment() : QString()), c.page);
        QFile page(url.toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        // A "<title>" tag marks a whole HTML page rather than a fragment or an empty file.
        EXPECT_TRUE(html.contains("<title>")) << "a whole HTML page";
        if (url.hasFragment()) {
            // The anchor must be the id of an h2 to h6 heading; the pattern is built from the
            // fragment itself.
            EXPECT_TRUE(html.contains(QRegularExpression("<h[2-6] id=\"" + url.fragment() + "\"")));
        }
    }
}

// The French guide has a page for every context of the English one, and French shown opens it.
TEST_F(UserGuide, TheLanguageShownPicksTheGuide)
{
    // Reads the first space-separated field of each non-empty line of contexts.txt. It uses EXPECT
    // rather than ASSERT because the lambda returns a value.
    const auto contexts = [](const QString &folder) {
        QFile map(folder + "/contexts.txt");
        EXPECT_TRUE(map.open(QIODevice::ReadOnly)) << folder.toStdString();
        QStringList numbers;
        for (const QByteArray &line : map.readAll().split('\n'))
            if (!line.isEmpty())
                numbers << QString::fromUtf8(line.split(' ').first());
        return numbers;
    };
    // The French guide must list the same contexts, in the same order, as the English one.
    EXPECT_EQ(contexts(UserGuideFolder() + "/fr"), contexts(UserGuideFolder()));

    struct Case {
        const char *language;
        const char *folder;
        const char *htmlLanguage;
    };
    for (const Case &c : {Case{"fr", "/fr", "lang=\"fr\""}, Case{"en", "", "lang=\"en\""}}) {
        // The text language decides the folder: "/fr" for French and the guide's root for English.
        SetTextLanguage(QLatin1String(c.language));
        const QUrl url = HelpContextUrl(1200);
        EXPECT_EQ(url.toLocalFile(), UserGuideFolder() + c.folder + "/main-window.html");
        QFile page(url.toLocalFile());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(page.readAll());
        EXPECT_TRUE(html.contains(QLatin1String(c.htmlLanguage))) << c.language;
        EXPECT_TRUE(html.contains("id=\"" + url.fragment() + "\"")) << c.language;
        // ShowHelpContext must hand the browser the very same URL that HelpContextUrl returned.
        ShowHelpContext(1200);
        EXPECT_EQ(browser.opened.last(), url);
    }
}

// The desktop's opener is given a local page that moves on to the section, so the anchor cannot
// be dropped on the way.
TEST_F(UserGuide, AnAnchorReachesTheBrowserThroughALocalPage)
{
    const QByteArray cache = qgetenv("XDG_CACHE_HOME");
    // The cache directory is moved into the test's data folder so the redirect page is written
    // there, and the guard restores the previous value even when an assertion ends the test.
    qputenv("XDG_CACHE_HOME", data.path("cache").toUtf8());
    const auto restore = qScopeGuard([&cache] { qputenv("XDG_CACHE_HOME", cache); });
    const QUrl section = HelpContextUrl(1200);
    ASSERT_TRUE(section.hasFragment());
    // The page returned is a local file without a fragment; it carries the full encoded section
    // URL after "url=", so the anchor is kept.
    const QUrl opened = UrlKeepingAnchor(section);
    ASSERT_TRUE(opened.isLocalFile());
    EXPECT_TRUE(opened.toLocalFile().startsWith(data.path("cache")));
    EXPECT_FALSE(opened.hasFragment());
    QFile page(opened.toLocalFile());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    EXPECT_TRUE(page.readAll().contains("url=" + section.toString(QUrl::FullyEncoded).toUtf8()));

    const QUrl whole = HelpContextUrl(1040);
    EXPECT_EQ(UrlKeepingAnchor(whole), whole) << "a page without an anchor is opened as it is";
}

TEST_F(UserGuide, F1OpensThePageOfTheFocusedControlOrElseOfTheWindow)
{
    TSampleForm *form = newForm();
    // Only edPrice has a context of its own; edName has none, so it falls back to the window's.
    form->setProperty("HelpContext", 9000);
    form->ui.edPrice->setProperty("HelpContext", 1200);
    activate(form);

    form->ui.edName->setFocus();
    QTest::keyClick(form->ui.edName, Qt::Key_F1);
    EXPECT_EQ(browser.lastPage(), "label-formats.html");
    form->ui.edPrice->setFocus();
    QTest::keyClick(form->ui.edPrice, Qt::Key_F1);
    EXPECT_EQ(browser.lastPage(), "main-window.html#field-details");
    EXPECT_EQ(browser.opened.size(), 2);

    // With the window's context cleared, F1 on edName finds no context anywhere and opens nothing.
    form->setProperty("HelpContext", QVariant());
    form->ui.edName->setFocus();
    QTest::keyClick(form->ui.edName, Qt::Key_F1);
    EXPECT_EQ(browser.opened.size(), 2) << "a window without a help context opens nothing";
}

TEST_F(UserGuide, AnUnknownContextOpensTheContents)
{
    // An unknown context falls back to the contents page and shows no box.
    ShowHelpContext(4242);
    EXPECT_EQ(browser.lastPage(), "index.html");
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(UserGuide, AMissingGuideOrBrowserIsTold)
{
    // When the browser refuses to open, a box reports it.
    browser.opens = false;
    ShowHelpContext(10);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].heading, "The user guide cannot be opened in the browser.");

    // With no guide installed, a different box is shown and the browser is never asked; opened
    // still holds only the earlier refused attempt.
    SetUserGuideFolder(data.path("no-guide"));
    ShowHelpContext(10);
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].heading, "The user guide is not installed.");
    EXPECT_EQ(browser.opened.size(), 1);
}

}  // namespace

}  // namespace qv::test
