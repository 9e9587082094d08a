#include "tests/labels/french/ProgramWindows.h"
#include "tests/labels/french/VisibleTexts.h"

#include "framework/core/MessageCatalog.h"
#include "framework/core/Translation.h"
#include "labels/LabelTables.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <vector>

namespace qv::test {
namespace {

// The French catalogs the build wrote, read apart from the program's own lookups: a text shown
// the same in both languages is translated only when a catalog says its French is its English.
class FrenchCatalogs {
public:
    FrenchCatalogs()
    {
        for (const char *domain : {ProductTextDomain, FrameworkTextDomain, RuntimeTextDomain})
            m_catalogs.emplace_back().load(
                QStringLiteral(QV_LOCALE_DIR "/fr/LC_MESSAGES/%1.mo").arg(QLatin1String(domain)));
    }

    bool frenchIsEnglish(const QString &text) const
    {
        const QByteArray original = text.toUtf8();
        return std::ranges::any_of(m_catalogs, [&](const MessageCatalog &catalog) {
            return catalog.lookup(original) == text;
        });
    }

private:
    std::vector<MessageCatalog> m_catalogs;
};

// What the windows show that is the user's data or the machine's, the same in every language:
// the formats of the fixture, the names of the program and its maker, the version shown with its
// word (the same in French) and the name of a mailed report's file; in lists and grid column
// captions also the label tables' field and index names.
bool isData(const ShownText &shown)
{
    static const QRegularExpression letter(QStringLiteral("\\p{L}"));
    static const QSet<QString> data = {
        QStringLiteral("Quorvel"),      QStringLiteral("Zubrintek"),
        QStringLiteral("Shelf"),        QStringLiteral("Small"),
        QStringLiteral("Version 3.02"), QStringLiteral("Label List.pdf")};
    static const QSet<QString> names = [] {
        QSet<QString> all;
        for (const TTableDef &table : {DefaultsTableDef(), LabelsTableDef(), FormatsTableDef()}) {
            for (const TFieldDef &field : table.Fields) all.insert(field.Name);
            // The label list offers its orders by their index names.
            for (const TIndexDef &index : table.Indexes) all.insert(index.Name);
        }
        return all;
    }();
    const bool listed = shown.where.endsWith(QLatin1String(".item")) ||
                        shown.where.endsWith(QLatin1String(".column"));
    return !shown.text.contains(letter) || data.contains(shown.text) ||
           (listed && names.contains(shown.text));
}

class FrenchWalk : public ProgramWindows {
protected:
    // Walks every window in the given language.
    std::vector<ShownTexts> walkIn(int language)
    {
        selectLanguage(language);
        openWindow().show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        QCoreApplication::processEvents();
        std::vector<ShownTexts> walked;
        for (const auto &[name, open] : windows()) {
            SCOPED_TRACE(name);
            ShownTexts &texts = walked.emplace_back();
            open([&texts](const QWidget &shown) {
                for (ShownText &text : VisibleTexts(shown)) texts.push_back(std::move(text));
            });
        }
        closeWindow();
        return walked;
    }
};

// Started in French on an empty data folder, every window shows each of its texts in French,
// unless its French is its English (a catalog entry says so) or it is data.
TEST_F(FrenchWalk, EveryWindowShowsItsTextsInFrench)
{
    const std::vector<ShownTexts> french = walkIn(2);
    const std::vector<ShownTexts> english = walkIn(1);
    ASSERT_EQ(english.size(), french.size());
    const FrenchCatalogs catalogs;
    QStringList untranslated;
    const auto names = windows();
    for (std::size_t w = 0; w < english.size(); ++w) {
        const char *name = names[w].first;
        // The same control may show more or fewer texts in French (a status told in other
        // words), so texts are matched by where they show.
        QSet<QString> shownInEnglish;
        for (const ShownText &en : english[w]) shownInEnglish.insert(en.where + u'\n' + en.text);
        for (const ShownText &fr : french[w])
            if (shownInEnglish.contains(fr.where + u'\n' + fr.text) && !isData(fr) &&
                !catalogs.frenchIsEnglish(fr.text))
                untranslated << QStringLiteral("%1 / %2: \"%3\"")
                                    .arg(QLatin1String(name), fr.where, fr.text);
    }
    untranslated.removeDuplicates();
    EXPECT_TRUE(untranslated.isEmpty()) << untranslated.size() << " texts untranslated:\n"
                                        << untranslated.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
}  // namespace qv::test
