#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtEndian>

#include <optional>

#include "framework/core/MessageCatalog.h"
#include "framework/core/TextDomains.h"
#include "framework/core/Translation.h"

namespace {

const QString LocaleDir = QStringLiteral(QV_TEST_LOCALE_DIR);
const QString BigEndianLocaleDir = QStringLiteral(QV_TEST_BIG_ENDIAN_LOCALE_DIR);

QString catalogPath(const QString &localeDir, const char *domain)
{
    return QStringLiteral("%1/fr/LC_MESSAGES/%2.mo").arg(localeDir, QString::fromLatin1(domain));
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    return file.readAll();
}

bool loadBytes(qv::MessageCatalog &catalog, QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return catalog.load(buffer);
}

std::optional<QString> translation(const char *text)
{
    return QString::fromUtf8(text);
}

TEST(MessageCatalog, ReadsBothByteOrders)
{
    struct Case {
        const char *original;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"Please wait", translation("Veuillez patienter")},
        {"Café price in €", translation("Prix du café en €")},
        // A plural entry answers for its singular with its first form.
        {"%d label", translation("%d étiquette")},
        {"%d labels", std::nullopt},
        // The header is never a translation, and an entry with a context needs its context.
        {"", std::nullopt},
        {"Open", std::nullopt},
        {"please wait", std::nullopt},
        {"Cancel", std::nullopt},
    };
    for (const QString &localeDir : {LocaleDir, BigEndianLocaleDir}) {
        qv::MessageCatalog catalog;
        ASSERT_TRUE(catalog.load(catalogPath(localeDir, qv::ProductTextDomain)))
            << qPrintable(localeDir);
        for (const Case &c : cases) {
            EXPECT_EQ(catalog.lookup(QByteArray(c.original)), c.expected)
                << c.original << " in " << qPrintable(localeDir);
        }
    }
}

TEST(MessageCatalog, MissingFileLoadsEmpty)
{
    qv::MessageCatalog catalog;
    EXPECT_FALSE(catalog.load(LocaleDir + QStringLiteral("/fr/LC_MESSAGES/nowhere.mo")));
    EXPECT_TRUE(catalog.isEmpty());
}

// Every damaged catalog replaces what was loaded before with nothing, so each case first loads
// the good catalog.
class DamagedCatalog : public ::testing::Test {
protected:
    void SetUp() override { m_good = readFile(catalogPath(LocaleDir, qv::ProductTextDomain)); }

    void expectRefused(const QByteArray &bytes, const std::string &what)
    {
        qv::MessageCatalog catalog;
        ASSERT_TRUE(loadBytes(catalog, m_good));
        EXPECT_FALSE(loadBytes(catalog, bytes)) << what;
        EXPECT_TRUE(catalog.isEmpty()) << what;
        EXPECT_EQ(catalog.lookup("Please wait"), std::nullopt) << what;
    }

    QByteArray m_good;
};

TEST_F(DamagedCatalog, EveryTruncationIsRefused)
{
    for (qsizetype size = 0; size < m_good.size(); ++size) {
        expectRefused(m_good.left(size), "cut at " + std::to_string(size));
    }
}

quint32 wordAt(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

void putWord(QByteArray &data, qsizetype at, quint32 value)
{
    qToLittleEndian(value, data.data() + at);
}

// The row of the first entry after the header in the table of originals.
qsizetype firstOriginalRow(const QByteArray &data)
{
    return wordAt(data, 12) + 8;
}

TEST_F(DamagedCatalog, BadOffsetsAndHeadersAreRefused)
{
    struct Case {
        const char *what;
        void (*damage)(QByteArray &);
    };
    const Case cases[] = {
        {"count beyond the tables", [](QByteArray &d) { putWord(d, 8, 0xffffffff); }},
        {"table of originals past the end", [](QByteArray &d) { putWord(d, 12, d.size()); }},
        {"table of translations wrapping around",
         [](QByteArray &d) { putWord(d, 16, 0xfffffff8); }},
        {"text past the end", [](QByteArray &d) { putWord(d, firstOriginalRow(d) + 4, d.size()); }},
        {"text length wrapping around",
         [](QByteArray &d) { putWord(d, firstOriginalRow(d), 0xffffffff); }},
        {"text not followed by NUL",
         [](QByteArray &d) {
             putWord(d, firstOriginalRow(d), wordAt(d, firstOriginalRow(d)) + 1);
         }},
        {"unknown major revision", [](QByteArray &d) { putWord(d, 4, 0x00020000); }},
        {"wrong magic", [](QByteArray &d) { d[0] = 'x'; }},
        {"charset other than UTF-8",
         [](QByteArray &d) { d.replace("charset=UTF-8", "charset=CP850"); }},
        {"no charset", [](QByteArray &d) { d.replace("Content-Type", "Content-Kind"); }},
    };
    for (const Case &c : cases) {
        QByteArray damaged = m_good;
        c.damage(damaged);
        ASSERT_EQ(damaged.size(), m_good.size()) << c.what;
        expectRefused(damaged, c.what);
    }
}

TEST_F(DamagedCatalog, NoiseBehindAValidHeaderIsRefused)
{
    for (quint32 seed = 1; seed <= 200; ++seed) {
        QRandomGenerator random(seed);
        QByteArray noise(1024, '\0');
        for (char &byte : noise) {
            byte = char(random.bounded(256));
        }
        // A small entry count and tables in place, so the rows themselves are what is checked.
        noise.replace(0, 20, m_good.left(20));
        putWord(noise, 8, 3);
        expectRefused(noise, "seed " + std::to_string(seed));
    }
}

TEST(TextDomains, LookupBeforeRegistrationGivesTheText)
{
    qv::TextDomains domains;
    domains.setLanguage(QStringLiteral("fr"));
    domains.setCurrentDomain(qv::ProductTextDomain);
    EXPECT_EQ(domains.translate("Please wait"), QStringLiteral("Please wait"));
    EXPECT_EQ(domains.translate(qv::ProductTextDomain, "Please wait"),
              QStringLiteral("Please wait"));
}

class FrenchDomains : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_domains.setLanguage(QStringLiteral("fr"));
        m_domains.registerDomains(LocaleDir);
    }

    // A text looked up with a domain, and what it should give.
    struct DomainCase {
        const char *domain;
        const char *text;
        const char *expected;
    };

    qv::TextDomains m_domains;
};

TEST_F(FrenchDomains, CurrentDomainFirstThenTheOthersInOrder)
{
    const DomainCase cases[] = {
        {qv::ProductTextDomain, "In every domain", "Produit partout"},
        {qv::FrameworkTextDomain, "In every domain", "Cadre partout"},
        {qv::RuntimeTextDomain, "In every domain", "Exécution partout"},
        {qv::DefaultTextDomain, "In every domain", "Exécution partout"},
        {qv::ProductTextDomain, "In runtime and framework", "Exécution"},
        {qv::FrameworkTextDomain, "In runtime and framework", "Cadre"},
        {qv::RuntimeTextDomain, "Framework only", "Cadre seulement"},
        {qv::FrameworkTextDomain, "Please wait", "Veuillez patienter"},
        {"unregistered", "Framework only", "Cadre seulement"},
        {qv::ProductTextDomain, "In no catalog", "In no catalog"},
    };
    for (const DomainCase &c : cases) {
        m_domains.setCurrentDomain(c.domain);
        EXPECT_EQ(m_domains.translate(c.text), QString::fromUtf8(c.expected))
            << c.domain << ": " << c.text;
    }
}

TEST_F(FrenchDomains, OneDomainOnly)
{
    const DomainCase cases[] = {
        {qv::FrameworkTextDomain, "Framework only", "Cadre seulement"},
        {qv::ProductTextDomain, "Framework only", "Framework only"},
        {qv::RuntimeTextDomain, "In every domain", "Exécution partout"},
        {qv::DefaultTextDomain, "Cancel", "Cancel"},
        {"unregistered", "Cancel", "Cancel"},
    };
    m_domains.setCurrentDomain(qv::ProductTextDomain);
    for (const DomainCase &c : cases) {
        EXPECT_EQ(m_domains.translate(c.domain, c.text), QString::fromUtf8(c.expected))
            << c.domain << ": " << c.text;
    }
}

TEST_F(FrenchDomains, LanguageSwitchesTheCatalogs)
{
    struct Case {
        const char *language;
        const char *expected;
    };
    // English is the source language even where a catalog for it would lie; a language without
    // catalogs shows the source texts too.
    const Case cases[] = {
        {"en", "Please wait"},
        {"de", "Please wait"},
        {"fr", "Veuillez patienter"},
        {"en", "Please wait"},
    };
    m_domains.setCurrentDomain(qv::ProductTextDomain);
    for (const Case &c : cases) {
        m_domains.setLanguage(QString::fromLatin1(c.language));
        EXPECT_EQ(m_domains.language(), QString::fromLatin1(c.language));
        EXPECT_EQ(m_domains.translate("Please wait"), QString::fromUtf8(c.expected)) << c.language;
    }
}

TEST_F(FrenchDomains, SourceOfAShownTextInTheDomainFirst)
{
    const DomainCase cases[] = {
        {qv::ProductTextDomain, "Produit partout", "In every domain"},
        {qv::FrameworkTextDomain, "Cadre partout", "In every domain"},
        // Not the domain's own: found in the others.
        {qv::ProductTextDomain, "Cadre seulement", "Framework only"},
        // Source texts and texts no catalog gives stay as they are.
        {qv::ProductTextDomain, "Please wait", "Please wait"},
        {qv::ProductTextDomain, "Made up", "Made up"},
        {qv::ProductTextDomain, "", ""},
    };
    for (const DomainCase &c : cases) {
        EXPECT_EQ(m_domains.source(c.domain, QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.expected))
            << c.domain << ": " << c.text;
    }
    m_domains.setLanguage(QStringLiteral("en"));
    EXPECT_EQ(m_domains.source(qv::ProductTextDomain, QStringLiteral("Produit partout")),
              QStringLiteral("Produit partout"));
}

TEST(TextDomains, DamagedCatalogLeavesItsDomainUntranslated)
{
    struct Case {
        const char *what;
        QByteArray (*damage)(const QByteArray &);
    };
    const Case cases[] = {
        {"cut in half", [](const QByteArray &mo) { return mo.left(mo.size() / 2); }},
        // Same length, so only the declared character set is wrong.
        {"charset other than UTF-8",
         [](const QByteArray &mo) {
             return QByteArray(mo).replace("charset=UTF-8", "charset=CP850");
         }},
    };
    const QByteArray product = readFile(catalogPath(LocaleDir, qv::ProductTextDomain));
    for (const Case &c : cases) {
        QTemporaryDir localeDir;
        ASSERT_TRUE(localeDir.isValid());
        ASSERT_TRUE(QDir(localeDir.path()).mkpath(QStringLiteral("fr/LC_MESSAGES")));
        QFile damaged(catalogPath(localeDir.path(), qv::ProductTextDomain));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(c.damage(product));
        damaged.close();
        ASSERT_TRUE(QFile::copy(catalogPath(LocaleDir, qv::FrameworkTextDomain),
                                catalogPath(localeDir.path(), qv::FrameworkTextDomain)));

        qv::TextDomains domains;
        domains.registerDomains(localeDir.path());
        domains.setLanguage(QStringLiteral("fr"));
        domains.setCurrentDomain(qv::ProductTextDomain);
        EXPECT_EQ(domains.translate("Please wait"), QStringLiteral("Please wait")) << c.what;
        EXPECT_EQ(domains.translate("Framework only"), QStringLiteral("Cadre seulement")) << c.what;
    }
}

// The program-wide lookups share one set of domains; the test leaves it in English.
class ProgramTranslation : public ::testing::Test {
protected:
    void TearDown() override
    {
        qv::SetTextLanguage(QStringLiteral("en"));
        qv::SetCurrentTextDomain(qv::DefaultTextDomain);
    }
};

TEST_F(ProgramTranslation, FrenchThenEnglish)
{
    qv::RegisterTextDomains(LocaleDir);
    qv::SetCurrentTextDomain(qv::ProductTextDomain);
    qv::SetTextLanguage(QStringLiteral("fr"));
    EXPECT_EQ(qv::TextLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(qv::_("Please wait"), QStringLiteral("Veuillez patienter"));
    EXPECT_EQ(qv::_("Café price in €"), QStringLiteral("Prix du café en €"));
    EXPECT_EQ(qv::_("Framework only"), QStringLiteral("Cadre seulement"));
    EXPECT_EQ(qv::_(""), QString());
    EXPECT_EQ(qv::_(nullptr), QString());
    EXPECT_EQ(qv::dgettext(qv::FrameworkTextDomain, "Please wait"), QStringLiteral("Please wait"));
    EXPECT_EQ(qv::dgettext(qv::ProductTextDomain, "Please wait"),
              QStringLiteral("Veuillez patienter"));

    qv::SetTextLanguage(QStringLiteral("en"));
    EXPECT_EQ(qv::_("Please wait"), QStringLiteral("Please wait"));
    EXPECT_EQ(qv::_("Café price in €"), QStringLiteral("Café price in €"));
}

}  // namespace
