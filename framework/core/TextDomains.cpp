#include "framework/core/TextDomains.h"

#include <QFile>
#include <QtDebug>

namespace qv {

void TextDomains::registerDomains(const QString &localeDir)
{
    m_localeDir = localeDir;
    for (const char *name :
         {DefaultTextDomain, RuntimeTextDomain, FrameworkTextDomain, ProductTextDomain}) {
        if (!find(name)) {
            m_domains.push_back({name, {}});
        }
    }
    loadCatalogs();
}

void TextDomains::setLanguage(const QString &language)
{
    m_language = language;
    loadCatalogs();
}

QString TextDomains::translate(const QByteArray &text) const
{
    if (std::optional<QString> translation = lookup(m_currentDomain, text)) {
        return *translation;
    }
    for (const Domain &domain : m_domains) {
        if (domain.name == m_currentDomain) {
            continue;
        }
        if (std::optional<QString> translation = domain.catalog.lookup(text)) {
            return *translation;
        }
    }
    return QString::fromUtf8(text);
}

QString TextDomains::translate(const QByteArray &domain, const QByteArray &text) const
{
    return lookup(domain, text).value_or(QString::fromUtf8(text));
}

QString TextDomains::source(const QByteArray &domain, const QString &shown) const
{
    const QByteArray text = shown.toUtf8();
    for (const Domain &each : m_domains) {
        if (each.catalog.lookup(text)) {
            return shown;
        }
    }
    if (const Domain *first = find(domain)) {
        if (std::optional<QByteArray> original = first->catalog.originalOf(shown)) {
            return QString::fromUtf8(*original);
        }
    }
    for (const Domain &each : m_domains) {
        if (std::optional<QByteArray> original = each.catalog.originalOf(shown)) {
            return QString::fromUtf8(*original);
        }
    }
    return shown;
}

void TextDomains::loadCatalogs()
{
    for (Domain &domain : m_domains) {
        domain.catalog = {};
        if (m_language == SourceLanguage) {
            continue;
        }
        // Most languages lack a catalog for some domain; only a catalog that is there but cannot
        // be read is worth a word.
        const QString path = QStringLiteral("%1/%2/LC_MESSAGES/%3.mo")
                                 .arg(m_localeDir, m_language, QString::fromLatin1(domain.name));
        if (QFile::exists(path) && !domain.catalog.load(path)) {
            qWarning("Message catalog %s is damaged; its texts stay untranslated",
                     qUtf8Printable(path));
        }
    }
}

const TextDomains::Domain *TextDomains::find(const QByteArray &name) const
{
    for (const Domain &domain : m_domains) {
        if (domain.name == name) {
            return &domain;
        }
    }
    return nullptr;
}

std::optional<QString> TextDomains::lookup(const QByteArray &domain, const QByteArray &text) const
{
    const Domain *found = find(domain);
    return found ? found->catalog.lookup(text) : std::nullopt;
}

}  // namespace qv
