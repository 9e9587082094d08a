#pragma once

#include <QString>

namespace qv {

// Every text the user sees goes through these lookups, so the language can follow the settings.
// The message catalogs are GNU gettext .mo files built from
// resources/locale/<language>/<domain>.po.

// The product's own text domain and the framework's ones. After the current domain a text is
// searched in "default", "runtime7", "Zubrintek" and "QV", in that order.
inline constexpr const char *ProductTextDomain = "QV";
inline constexpr const char *FrameworkTextDomain = "Zubrintek";
inline constexpr const char *DefaultTextDomain = "default";
inline constexpr const char *RuntimeTextDomain = "runtime7";

// Catalogs lie in <localeDir>/<language>/LC_MESSAGES/<domain>.mo.
void RegisterTextDomains(const QString &localeDir);
// "en" shows the texts as written; any other language loads its catalogs of every domain, and
// Qt's own catalog of that language for the texts of Qt's dialogs and standard buttons.
void SetTextLanguage(const QString &language);
QString TextLanguage();
// The language of the system's locale that the program speaks ("fr" or "en"), for the texts shown
// before the settings name the user's.
QString SystemTextLanguage();
void SetCurrentTextDomain(const char *domain);

// Looks the text (its UTF-8 bytes) up in the current text domain, then in the other registered
// domains; a text no catalog knows comes back as written. Main thread only.
QString _(const char *text);
// Looks the text up as it is meant in a context (msgctxt), where a language needs two texts for
// one English text: the "None" of a parity is feminine in French. Without an entry in the
// context, as _() does.
QString pgettext(const char *context, const char *text);
// Marks a text that is looked up later, where it is shown (the window walker translates captions
// built in code from their English texts), so that the catalog check finds it.
constexpr const char *N_(const char *text)
{
    return text;
}
// "caption: text", the colon written as the language writes it (French puts a non-breaking space
// before it).
QString CaptionedText(const QString &caption, const QString &text);
// Looks the text up in one domain only.
QString dgettext(const char *domain, const char *text);
// The source (English) text that a text shown in the current language was translated from,
// found in the domain first, then in the others. A text that is a source text itself, or that no
// catalog gives, comes back as it is. Windows keep their texts as designed through it, also those
// set in the language of the moment before the window was first translated.
QString SourceText(const char *domain, const QString &shown);

}  // namespace qv
