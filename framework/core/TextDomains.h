#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <vector>

#include "framework/core/MessageCatalog.h"
#include "framework/core/Translation.h"

namespace qv {

// The text domains of the program with the catalogs of the chosen language. A text is looked up
// in the current domain first, then in the other domains in the order they were registered.
// English is the language the texts are written in, so it needs no catalogs. Until the domains
// are registered every text comes back as written.
class TextDomains {
public:
    static constexpr const char *SourceLanguage = "en";

    // Catalogs lie in <localeDir>/<language>/LC_MESSAGES/<domain>.mo.
    void registerDomains(const QString &localeDir);
    void setLanguage(const QString &language);
    QString language() const { return m_language; }
    void setCurrentDomain(const QByteArray &domain) { m_currentDomain = domain; }

    QString translate(const QByteArray &text) const;
    QString translate(const QByteArray &domain, const QByteArray &text) const;
    // The source text a text shown in the chosen language was translated from, looked for in
    // the domain first, then in the others; a source text itself, or a text no catalog gives,
    // comes back as it is.
    QString source(const QByteArray &domain, const QString &shown) const;

private:
    struct Domain {
        QByteArray name;
        MessageCatalog catalog;
    };

    void loadCatalogs();
    const Domain *find(const QByteArray &name) const;
    std::optional<QString> lookup(const QByteArray &domain, const QByteArray &text) const;

    QString m_localeDir;
    QString m_language = SourceLanguage;
    QByteArray m_currentDomain = DefaultTextDomain;
    std::vector<Domain> m_domains;
};

}  // namespace qv
