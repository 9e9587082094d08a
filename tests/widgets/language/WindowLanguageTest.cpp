#include "tests/widgets/WindowTest.h"

#include "framework/core/Translation.h"
#include "framework/widgets/language/FormTranslation.h"

#include <QLabel>

namespace qv::test {

namespace {

// Windows over the test catalogs, where the product's domain translates "In every domain" to
// "Produit partout" and the framework's to "Cadre partout".
class WindowLanguage : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        RegisterTextDomains(QStringLiteral(QV_TEST_LOCALE_DIR));
        SetCurrentTextDomain(ProductTextDomain);
    }

    void TearDown() override
    {
        WindowTest::TearDown();
        AppSystemSettings.Language = 1;
        SetLanguage();
        SetCurrentTextDomain(DefaultTextDomain);
    }

    // The caption a new window with that Tag shows for a label designed "In every domain".
    QString captionOfNewWindow(int tag)
    {
        TSampleForm *form = newForm(tag, [](TSampleForm &sample) {
            sample.ui.lbName->setText(QStringLiteral("In every domain"));
        });
        const QString caption = form->ui.lbName->text();
        delete form;
        return caption;
    }
};

TEST_F(WindowLanguage, TheLanguageSettingAndTheWindowsFlagsChooseTheCatalog)
{
    struct Case {
        int language;
        int tag;
        const char *caption;
    };
    const Case cases[] = {
        // The framework's windows take the framework's text over the product's.
        {2, -2, "Cadre partout"},
        {2, -3, "Cadre partout"},
        {2, 0, "Produit partout"},
        {2, 5, "Produit partout"},
        // Any setting other than 2 is English.
        {1, -2, "In every domain"},
        {0, -2, "In every domain"},
        {0, 0, "In every domain"},
        {3, 0, "In every domain"},
    };
    for (const Case &c : cases) {
        AppSystemSettings.Language = c.language;
        EXPECT_EQ(captionOfNewWindow(c.tag), QString::fromUtf8(c.caption))
            << "Language " << c.language << ", Tag " << c.tag;
        EXPECT_EQ(TextLanguage(), c.language == 2 ? QStringLiteral("fr") : QStringLiteral("en"));
    }
}

// A base window owned by another window keeps to its own domain when its owner is translated.
TEST_F(WindowLanguage, AnOwnedBaseWindowIsLeftToItself)
{
    AppSystemSettings.Language = 2;
    QWidget owner;
    TSampleForm *framework = newForm(-2, [&owner](TSampleForm &sample) {
        sample.setParent(&owner, Qt::Window);
        sample.ui.lbName->setText(QStringLiteral("In every domain"));
    });
    ASSERT_EQ(framework->ui.lbName->text(), QStringLiteral("Cadre partout"));
    TranslateForm(&owner, ProductTextDomain);
    EXPECT_EQ(framework->ui.lbName->text(), QStringLiteral("Cadre partout"));
}

}  // namespace

}  // namespace qv::test
