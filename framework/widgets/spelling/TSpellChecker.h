#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Hunspell;

namespace qv {

// A word of a text that spelling looks at: where it starts and how long it is.
struct TWordSpan {
    int start = 0;
    int length = 0;
    bool operator==(const TWordSpan &) const = default;
};

// The words of a text that are worth checking: runs of letters (apostrophes inside a word keep
// it whole, as in "don't" or "l'été"); anything holding a digit is a code or a number, not a word.
QList<TWordSpan> CheckableWords(const QString &text);

// Spelling against one or more hunspell dictionaries at once: a word is right when any of them
// knows it. Capitalisation counts ("canada" is wrong where the dictionary has "Canada"); a
// capital first letter or all capitals are accepted for a word the dictionary has in lower case.
// A dictionary that cannot be loaded is left out; without any, spelling is off.
class TSpellChecker {
public:
    static constexpr int MaxSuggestions = 10;

    TSpellChecker();
    ~TSpellChecker();
    TSpellChecker(const TSpellChecker &) = delete;
    TSpellChecker &operator=(const TSpellChecker &) = delete;

    // Loads "<name>.aff" and "<name>.dic" from folder; false when either is missing or unreadable,
    // the word list is damaged, or the words are in an encoding we cannot convert.
    bool addDictionary(const QString &folder, const QString &name);
    bool active() const { return !m_dictionaries.empty(); }

    // True also when spelling is off, so that nothing is marked.
    bool isCorrect(const QString &word) const;
    // The best corrections of every dictionary taken in turn, without repeats, at most
    // MaxSuggestions.
    QStringList suggestions(const QString &word) const;
    // The words of text that no dictionary knows.
    QList<TWordSpan> misspeltWords(const QString &text) const;

private:
    struct Dictionary;
    std::vector<std::unique_ptr<Dictionary>> m_dictionaries;
};

}  // namespace qv
