#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/widgets/language/FormTranslation.h"
#include "ui_TranslatedForm.h"

#include <QAction>
#include <QMenu>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qv::test {
namespace {

// Every text of the window a switch may touch, with where it sits.
std::vector<std::string> ShownTexts(QWidget &form, const Ui::frmTranslated &ui)
{
    const QStringList texts = {
        form.windowTitle(),       ui.lbField1->text(),      ui.lbField1->toolTip(),
        ui.lbFramework->text(),   ui.btnCancel->text(),     ui.cbReceipt->text(),
        ui.rbOdd->text(),         ui.grpScale->title(),     ui.edCommand->placeholderText(),
        ui.edBound->toolTip(),    ui.cbBound->text(),       ui.pgcPages->tabText(0),
        ui.pgcPages->tabText(1),  ui.edParity->itemText(0), ui.edParity->itemText(1),
        ui.edParity->itemText(2), ui.edSkin->itemText(0),   ui.mnuHelp->title(),
        ui.actAbout->text()};
    std::vector<std::string> shown;
    for (const QString &text : texts) shown.push_back(text.toStdString());
    return shown;
}

class FormTranslation : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
        ui.setupUi(&form);
        SetTranslationIgnored(ui.edSkin);
    }

    void TearDown() override
    {
        AppSystemSettings.Language = 1;
        SetLanguage();
    }

    void switchTo(int language)
    {
        AppSystemSettings.Language = language;
        SetLanguage();
        TranslateForm(&form, ProductTextDomain);
    }

    QWidget form;
    Ui::frmTranslated ui;
};

TEST_F(FormTranslation, SwitchingBackAndForthShowsTheDesignOrTheFrenchTextsExactly)
{
    const std::vector<std::string> design = ShownTexts(form, ui);
    const std::vector<std::string> french = {
        "Préférences du logiciel", "Champ n°\u00a01", "Multiplicateur",
        // known to the framework's domain only
        "Non disponible", "Annuler", "Utiliser l'imprimante de reçus", "Impaire",
        "Configuration de la balance", "Commande initiale", "Parité\u00a0:",
        "Odd",  // a data-bound control's caption is its field's
        "Général", "Configuration des imprimantes", "Aucun", "Paire",
        "Black",  // colour names stay English
        "Blue",   // a skin name is data
        "Aide", "À propos de ce programme"};

    for (int round = 0; round < 2; ++round) {
        switchTo(2);
        EXPECT_EQ(ShownTexts(form, ui), french) << "round " << round;
        // Walking the window again in the same language translates nothing twice.
        TranslateForm(&form, ProductTextDomain);
        EXPECT_EQ(ShownTexts(form, ui), french) << "round " << round;
        switchTo(1);
        EXPECT_EQ(ShownTexts(form, ui), design) << "round " << round;
    }
}

TEST_F(FormTranslation, ComboItemsFilledAtRunTimeAreLeftAlone)
{
    switchTo(2);
    ui.edParity->clear();
    ui.edParity->addItems({QStringLiteral("None"), QStringLiteral("Odd")});
    switchTo(1);
    EXPECT_EQ(ui.edParity->itemText(0), QStringLiteral("None"));
    EXPECT_EQ(ui.edParity->itemText(1), QStringLiteral("Odd"));
}

// Slots the window holds empty until the program names them (the label printers) keep the names.
TEST_F(FormTranslation, EmptyComboItemsNamedLaterKeepTheirNames)
{
    ui.edParity->clear();
    ui.edParity->addItems({QString(), QString()});
    switchTo(2);
    ui.edParity->setItemText(0, QStringLiteral("Print"));
    ui.edParity->setItemText(1, QStringLiteral("Zebra"));
    switchTo(1);
    switchTo(2);
    EXPECT_EQ(ui.edParity->itemText(0), QStringLiteral("Print"));
    EXPECT_EQ(ui.edParity->itemText(1), QStringLiteral("Zebra"));
}

// Texts the program set through the catalogs before the window was first translated, in French,
// are the design's texts all the same: they show in English after a switch.
TEST_F(FormTranslation, TextsSetInFrenchBeforeTheFirstWalkFollowASwitch)
{
    AppSystemSettings.Language = 2;
    SetLanguage();
    ui.btnCancel->setText(_("Cancel"));
    ui.edParity->setItemText(0, _("None"));
    TranslateForm(&form, ProductTextDomain);
    ASSERT_EQ(ui.btnCancel->text(), QStringLiteral("Annuler"));

    switchTo(1);
    EXPECT_EQ(ui.btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_EQ(ui.edParity->itemText(0), QStringLiteral("None"));
    switchTo(2);
    EXPECT_EQ(ui.btnCancel->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(ui.edParity->itemText(0), QStringLiteral("Aucun"));
}

}  // namespace
}  // namespace qv::test
