#include <gtest/gtest.h>

#include "framework/core/OemText.h"

using namespace qv;

namespace {

class OemText : public ::testing::Test {
protected:
    void TearDown() override { SetOemCodePage("CP850"); }
};

TEST_F(OemText, DefaultsToCodePage850)
{
    EXPECT_EQ(OemCodePage(), "CP850");
}

TEST_F(OemText, GivesOneBytePerCharacterOfItsSpelling)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two units
    const struct {
        QByteArray codePage;
        QString text;
        QByteArray expected;
    } cases[] = {
        {"CP850", "", ""},
        {"CP850", "Price 12.50", "Price 12.50"},
        {"CP850", QString::fromUtf8("Café ÄÖÜ ß"), "Caf\x82 \x8E\x99\x9A \xE1"},
        // A character the page lacks is written as it is usually spelled there, never as "?".
        {"CP850", QString::fromUtf8("Prix : 3,50 €"), "Prix : 3,50 EUR"},
        {"CP437", QString::fromUtf8("Café 5 €"), "Caf\x82 5 EUR"},
        {"CP858", QString::fromUtf8("5 €"), "5 \xD5"},
        {"CP850", QString::fromUtf8("Œuvre œuf"), "OEuvre oeuf"},
        {"CP850", QString::fromUtf8("Žluť"), "Zlut"},
        {"CP850", QString::fromUtf8("l’été – 3…"), "l'\x82t\x82 - 3..."},
        {"CP866", QString::fromUtf8("Жук"), "\x86\xE3\xAA"},
        // What has no spelling at all is one "?" per character.
        {"CP850", "a" + emoji + "b", "a?b"},
        {"CP850", QString("a") + QChar(0xD800) + "b", "a?b"},  // a lone half of a pair
        {"CP850", QString("a") + QChar(0) + "b", QByteArray("a\0b", 3)},
        // A page that needs two bytes for a character would shift every column behind it.
        {"UTF-8", QString::fromUtf8("é1"), "e1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codePage.toStdString() + ": " + c.text.toStdString());
        SetOemCodePage(c.codePage);
        const QByteArray oem = StrToOem(c.text);
        EXPECT_EQ(oem, c.expected);
        EXPECT_EQ(oem.size(), OemSpelling(c.text).size());
        EXPECT_EQ(StrToOem(OemSpelling(c.text)), oem) << "a spelling is spelled as it stands";
    }
}

TEST_F(OemText, UnknownCodePageFallsBackToTheDefault)
{
    for (const QByteArray &name : {QByteArray("NO-SUCH-PAGE"), QByteArray()}) {
        SetOemCodePage(name);
        EXPECT_EQ(OemCodePage(), name);
        EXPECT_EQ(StrToOem(QString::fromUtf8("é€")), QByteArray("\x82") + "EUR")
            << name.toStdString();
    }
}

}  // namespace
