#include "framework/core/Translation.h"

#include "framework/core/TextDomains.h"

namespace qv {

namespace {

TextDomains &domains()
{
    static TextDomains instance;
    return instance;
}

}  // namespace

void RegisterTextDomains(const QString &localeDir)
{
    domains().registerDomains(localeDir);
}

void SetTextLanguage(const QString &language)
{
    domains().setLanguage(language);
}

QString TextLanguage()
{
    return domains().language();
}

void SetCurrentTextDomain(const char *domain)
{
    domains().setCurrentDomain(domain);
}

QString _(const char *text)
{
    return domains().translate(QByteArray::fromRawData(text, qstrlen(text)));
}

QString dgettext(const char *domain, const char *text)
{
    return domains().translate(domain, QByteArray::fromRawData(text, qstrlen(text)));
}

QString SourceText(const char *domain, const QString &shown)
{
    return domains().source(domain, shown);
}

}  // namespace qv
