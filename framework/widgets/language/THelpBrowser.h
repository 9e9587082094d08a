#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

namespace qv {

// Opens an address in the desktop's browser without waiting for it; `failed` is called, at once or
// later, with the reason when the desktop could not. The program hands the address to the
// desktop's launcher (xdg-open); tests install one that records the call.
class THelpBrowser {
public:
    virtual ~THelpBrowser() = default;
    virtual void openUrl(const QUrl &url, std::function<void(const QString &reason)> failed) = 0;
};

// The browser stays owned by the caller; nullptr goes back to the desktop's.
void SetHelpBrowser(THelpBrowser *browser);

// The folder of the user guide's HTML pages, "help" beside the executable unless set otherwise.
QString UserGuideFolder();
void SetUserGuideFolder(const QString &folder);

// The folder of the guide in the language shown: its subfolder named after the language ("fr")
// when the guide has one, else the English guide.
QString ShownGuideFolder();

// The page of a help context, from the map of contexts ("contexts.txt") of the guide in the
// language shown; empty when the guide does not know the context.
QUrl HelpContextUrl(int context);

// The desktop's opener may drop the anchor of a local page's address. For an address with one: a
// small local page that moves on to the address, anchor included, written in the user's cache
// folder; any other address, or one that cannot be written, as it is.
QUrl UrlKeepingAnchor(const QUrl &url);

// Opens the page of a help context in the browser; a context the guide does not know opens its
// contents page. A guide that is not installed, or a browser that cannot open the page, is told in
// a box with the reason and what to do.
void ShowHelpContext(int context);

// A control's help context: its "HelpContext" property, else its parent's, up to its window's;
// 0 when none has one.
int HelpContextOf(const QWidget *widget);

}  // namespace qv
