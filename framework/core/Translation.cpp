#include "framework/core/Translation.h"

#include "framework/core/TextDomains.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

#include <memory>

namespace qv {

namespace {

TextDomains &domains()
{
    static TextDomains instance;
    return instance;
}

// Qt's own dialogs and standard buttons (file, print and colour dialogs, message box buttons) take
// their texts from Qt's catalog of the language; without one they stay English. The translator
// belongs to the application, so it goes with it.
void FollowWithQtTexts(const QString &language)
{
    static QPointer<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed);
        delete installed;
    }
    if (language == QLatin1String(TextDomains::SourceLanguage) || !QCoreApplication::instance())
        return;
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QStringLiteral("qtbase_") + language,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return;
    QCoreApplication::installTranslator(translator.get());
    installed = translator.release();
}

}  // namespace

void RegisterTextDomains(const QString &localeDir)
{
    domains().registerDomains(localeDir);
}

void SetTextLanguage(const QString &language)
{
    domains().setLanguage(language);
    FollowWithQtTexts(language);
}

QString SystemTextLanguage()
{
    return QLocale::system().language() == QLocale::French ? QStringLiteral("fr")
                                                           : QStringLiteral("en");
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

QString pgettext(const char *context, const char *text)
{
    // A catalog keeps an entry of a context under the context and the text joined by EOT.
    const QByteArray key = QByteArray(context) + '\004' + text;
    const QString translated = domains().translate(key);
    return translated == QString::fromUtf8(key) ? _(text) : translated;
}

QString CaptionedText(const QString &caption, const QString &text)
{
    return _("%1: %2").arg(caption, text);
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
