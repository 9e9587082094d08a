/*
 * Opens the user guide at the page of a help context. HelpContextOf finds the context on a widget
 * or its nearest ancestor within its window, ShowHelpContext maps it through the guide's
 * contexts.txt to a page and anchor, falls back to the contents page, checks that the file exists
 * and hands the URL to the browser set with SetHelpBrowser or to a desktop browser. For a local
 * page with an anchor, UrlKeepingAnchor writes a redirect page into the cache carrying the anchor,
 * and that page is opened instead.
 */
#include "framework/widgets/language/THelpBrowser.h"

#include "framework/core/AtomicFile.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"
#include "framework/widgets/base/DesktopLauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>
#include <QWidget>

namespace qv {

namespace {

// Passes the URL, through the redirect page when it has an anchor, to xdg-open; a launch failure
// reaches the callback.
class TDesktopBrowser : public THelpBrowser {
public:
    void openUrl(const QUrl &url, std::function<void(const QString &reason)> failed) override
    {
        LaunchDesktopProgram(QStringLiteral("xdg-open"), {UrlKeepingAnchor(url).toString()},
                             std::move(failed));
    }
};

// Set by SetHelpBrowser; while null, ShowHelpContext uses a TDesktopBrowser made for each call.
THelpBrowser *Browser = nullptr;
// While empty, UserGuideFolder is the "help" folder beside the executable.
QString GuideFolder;

const QString ContentsPage = QStringLiteral("index.html");

// The page and anchor the guide's map gives a context ("1100 main-window.html#label-information").
QString PageOfContext(int context)
{
    // The map is read from the folder of the current language, so a translated guide maps contexts
    // to its own pages.
    QFile map(ShownGuideFolder() + QStringLiteral("/contexts.txt"));
    if (!map.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    QTextStream lines(&map);
    const QString number = QString::number(context);
    while (!lines.atEnd()) {
        // A line that does not split into exactly two fields is skipped, and the first line with
        // the number wins.
        const QStringList fields = lines.readLine().split(u' ', Qt::SkipEmptyParts);
        if (fields.size() == 2 && fields[0] == number)
            return fields[1];
    }
    return QString();
}

QUrl PageUrl(const QString &page)
{
    // "main-window.html#label-information" gives the file "main-window.html" and the anchor
    // "label-information"; without "#", the anchor is empty and the URL gets no fragment.
    const QString file = page.section(u'#', 0, 0);
    const QString anchor = page.section(u'#', 1);
    QUrl url = QUrl::fromLocalFile(ShownGuideFolder() + u'/' + file);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    return url;
}

}  // namespace

void SetHelpBrowser(THelpBrowser *browser)
{
    Browser = browser;
}

QString UserGuideFolder()
{
    return GuideFolder.isEmpty() ? QCoreApplication::applicationDirPath() + QStringLiteral("/help")
                                 : GuideFolder;
}

void SetUserGuideFolder(const QString &folder)
{
    GuideFolder = folder;
}

QString ShownGuideFolder()
{
    const QString language = TextLanguage();
    const QString translated = UserGuideFolder() + u'/' + language;
    // English is the base folder itself; another language is shown only when its folder has its
    // own contexts.txt, else the base guide.
    if (language != QLatin1String("en") && QFileInfo::exists(translated + "/contexts.txt"))
        return translated;
    return UserGuideFolder();
}

QUrl HelpContextUrl(int context)
{
    const QString page = PageOfContext(context);
    return page.isEmpty() ? QUrl() : PageUrl(page);
}

void ShowHelpContext(int context)
{
    QUrl url = HelpContextUrl(context);
    // An unknown context or an unreadable map leads to the contents page.
    if (url.isEmpty())
        url = PageUrl(ContentsPage);
    if (!QFileInfo::exists(url.toLocalFile())) {
        ShowErrorBox(_("The user guide is not installed."), url.toLocalFile(), false);
        return;
    }
    TDesktopBrowser desktop;
    // The callback captures the URL by value, so the error box can name the page.
    THelpBrowser &browser = Browser ? *Browser : desktop;
    browser.openUrl(url, [url](const QString &reason) {
        ShowErrorBox(_("The user guide cannot be opened in the browser."),
                     url.toString() + u'\n' + reason + u'\n' +
                         _("Set up a web browser for this desktop, or open the page in a browser "
                           "yourself."),
                     false);
    });
}

QUrl UrlKeepingAnchor(const QUrl &url)
{
    if (!url.isLocalFile() || !url.hasFragment())
        return url;
    // One page per target, so that two quick F1s never overwrite a page a browser is still reading.
    const QString name = QFileInfo(url.toLocalFile()).completeBaseName() + u'-' + url.fragment();
    const QString path =
        QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + "/help/" + name + ".html";
    // The target is fully encoded and escaped for HTML because it is written both into an
    // attribute and as link text.
    const QString target = url.toString(QUrl::FullyEncoded).toHtmlEscaped();
    const QString page = QStringLiteral(
                             "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">"
                             "<meta http-equiv=\"refresh\" content=\"0; url=%1\">"
                             "</head><body><a href=\"%1\">%1</a></body></html>\n")
                             .arg(target);
    QString error;
    // When the folder or file cannot be written, the original URL is returned and opened as it is.
    if (!QDir().mkpath(QFileInfo(path).path()) || !WriteFileAtomically(path, page.toUtf8(), error))
        return url;
    return QUrl::fromLocalFile(path);
}

int HelpContextOf(const QWidget *widget)
{
    // The walk stops at the widget's window: a dialog without a context gives 0 even when the
    // window that opened it has one.
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        const int context = widget->property("HelpContext").toInt();
        if (context != 0)
            return context;
    }
    return 0;
}

}  // namespace qv
