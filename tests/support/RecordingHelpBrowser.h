#pragma once

#include "framework/widgets/language/THelpBrowser.h"

#include <QList>
#include <QUrl>

namespace qv::test {

// Installs itself as the help browser for its lifetime, over the user guide the build wrote, and
// records every address it is asked to open.
class RecordingHelpBrowser : public THelpBrowser {
public:
    RecordingHelpBrowser()
    {
        SetUserGuideFolder(QStringLiteral(QV_TEST_GUIDE_DIR));
        SetHelpBrowser(this);
    }
    ~RecordingHelpBrowser() override
    {
        SetHelpBrowser(nullptr);
        SetUserGuideFolder(QString());
    }

    void openUrl(const QUrl &url, std::function<void(const QString &reason)> failed) override
    {
        opened << url;
        if (!opens)
            failed(QStringLiteral("The test's browser does not open."));
    }

    // The guide's page and anchor of the latest address ("main-window.html#field-details").
    QString lastPage() const
    {
        if (opened.isEmpty())
            return QString();
        const QUrl &url = opened.last();
        const QString page = url.fileName();
        return url.hasFragment() ? page + u'#' + url.fragment() : page;
    }

    QList<QUrl> opened;
    bool opens = true;
};

}  // namespace qv::test
