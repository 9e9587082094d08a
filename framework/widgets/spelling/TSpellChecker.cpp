/*
 * Checks words against hunspell dictionaries loaded at run time. addDictionary checks each .aff
 * and .dic pair and keeps one Dictionary per language, which wraps a Hunspell instance together
 * with the byte encoding named in its affix file. A text is split into letter spans by
 * CheckableWords, and each span is converted into every dictionary's encoding in turn; it passes
 * when any dictionary accepts it. suggestions asks every dictionary and interleaves their ranked
 * lists. With no dictionary loaded the checker is inactive: every word counts as correct and
 * nothing is reported.
 */
#include "framework/widgets/spelling/TSpellChecker.h"

#include <QFile>
#include <QFileInfo>
#include <QStringConverter>
#include <QTextBoundaryFinder>

#include <hunspell.hxx>

#include <optional>
#include <string>

namespace qv {

// Walks the Unicode word boundaries. Every piece between two boundaries, spaces and punctuation
// included, is kept only when it has a letter and no digit: "abc 12x" splits into "abc", " " and
// "12x" and gives just {0, 3}.
QList<TWordSpan> CheckableWords(const QString &text)
{
    QList<TWordSpan> words;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    // start is the previous boundary, and the finder begins at position 0, so the first piece
    // starts at the start of the text.
    int start = 0;
    while (finder.toNextBoundary() != -1) {
        const int end = finder.position();
        const QStringView piece = QStringView(text).mid(start, end - start);
        bool hasLetter = false;
        bool hasDigit = false;
        for (const QChar character : piece) {
            hasLetter = hasLetter || character.isLetter();
            hasDigit = hasDigit || character.isDigit();
        }
        if (hasLetter && !hasDigit)
            words.append({start, end - start});
        start = end;
    }
    return words;
}

// One loaded dictionary and the encoding its words are stored in. Hunspell takes and returns
// bytes, so every word passes through encoded on the way in and decoded on the way out.
struct TSpellChecker::Dictionary {
    Dictionary(const QByteArray &aff, const QByteArray &dic, QStringConverter::Encoding encoding)
        : speller(aff.constData(), dic.constData()), encoding(encoding)
    {
    }

    std::string encoded(const QString &word) const
    {
        // Not every dictionary knows the typographic apostrophe ("l’été") as its plain one.
        QString plain = word;
        plain.replace(QChar(0x2019), QLatin1Char('\''));
        QStringEncoder encoder(encoding);
        const QByteArray bytes = encoder.encode(plain);
        return std::string(bytes.constData(), size_t(bytes.size()));
    }
    QString decoded(const std::string &word) const
    {
        QStringDecoder decoder(encoding);
        return decoder.decode(QByteArrayView(word.data(), qsizetype(word.size())));
    }

    // Mutable so that the checker's const queries can call the speller.
    mutable Hunspell speller;
    QStringConverter::Encoding encoding;
};

TSpellChecker::TSpellChecker() = default;
TSpellChecker::~TSpellChecker() = default;

namespace {

// The "SET" line of the affix file; hunspell's default when there is none.
QByteArray AffixEncodingName(const QString &affPath)
{
    QFile aff(affPath);
    if (!aff.open(QIODevice::ReadOnly))
        return QByteArray();
    while (!aff.atEnd()) {
        const QByteArray line = aff.readLine().trimmed();
        // Only the first SET line counts; the keyword and its separator are cut off and the rest
        // is trimmed, so "SET UTF-8" gives "UTF-8".
        if (line.startsWith("SET ") || line.startsWith("SET\t"))
            return line.mid(4).trimmed();
    }
    return QByteArrayLiteral("ISO8859-1");
}

// A word list starts with the count of its words; hunspell loads one without it as an empty
// dictionary that would mark every word wrong.
bool HasWordCount(const QString &dicPath)
{
    QFile dic(dicPath);
    if (!dic.open(QIODevice::ReadOnly))
        return false;
    bool isNumber = false;
    // Only the first line is read: "12345" passes, while a first line that is a word or "0" fails.
    const int count = dic.readLine().trimmed().toInt(&isNumber);
    return isNumber && count > 0;
}

}  // namespace

// Both files are checked before hunspell opens them. An encoding that Qt cannot convert refuses
// the whole pair, because words could not be passed between the two correctly.
bool TSpellChecker::addDictionary(const QString &folder, const QString &name)
{
    const QString aff = folder + QLatin1Char('/') + name + QStringLiteral(".aff");
    const QString dic = folder + QLatin1Char('/') + name + QStringLiteral(".dic");
    if (!QFileInfo(aff).isReadable() || !HasWordCount(dic))
        return false;
    const QByteArray encodingName = AffixEncodingName(aff);
    const std::optional<QStringConverter::Encoding> encoding =
        QStringConverter::encodingForName(encodingName.constData());
    if (!encoding)
        return false;
    m_dictionaries.push_back(
        std::make_unique<Dictionary>(QFile::encodeName(aff), QFile::encodeName(dic), *encoding));
    return true;
}

bool TSpellChecker::isCorrect(const QString &word) const
{
    if (!active())
        return true;
    for (const auto &dictionary : m_dictionaries) {
        if (dictionary->speller.spell(dictionary->encoded(word)))
            return true;
    }
    return false;
}

QStringList TSpellChecker::suggestions(const QString &word) const
{
    std::vector<QStringList> perDictionary;
    for (const auto &dictionary : m_dictionaries) {
        QStringList found;
        for (const std::string &suggestion : dictionary->speller.suggest(dictionary->encoded(word)))
            found.append(dictionary->decoded(suggestion));
        perDictionary.push_back(found);
    }
    // Each dictionary ranks its own best first; taking them in turn keeps the best of each
    // language near the top.
    QStringList merged;
    // Takes the lists round by round, by rank: lists {a1, a2} and {b1} give a1, b1, a2. A word
    // already taken is skipped, and the loop ends when every list is used up or MaxSuggestions
    // words are taken.
    for (qsizetype rank = 0; merged.size() < MaxSuggestions; ++rank) {
        bool any = false;
        for (const QStringList &found : perDictionary) {
            if (rank >= found.size())
                continue;
            any = true;
            // The size check here also stops partway through a round, once the limit is reached.
            if (!merged.contains(found[rank]) && merged.size() < MaxSuggestions)
                merged.append(found[rank]);
        }
        if (!any)
            break;
    }
    return merged;
}

QList<TWordSpan> TSpellChecker::misspeltWords(const QString &text) const
{
    QList<TWordSpan> misspelt;
    if (!active())
        return misspelt;
    for (const TWordSpan &word : CheckableWords(text)) {
        if (!isCorrect(text.mid(word.start, word.length)))
            misspelt.append(word);
    }
    return misspelt;
}

}  // namespace qv
