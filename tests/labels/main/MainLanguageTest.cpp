/*
 * Checks the ribbon's language switch. The English and French buttons retranslate every text the
 * window shows, and a round trip gives back the same texts in the same order. Texts the window
 * sets while it runs follow the language too, and so do Quick Access links. Format names are data
 * and never change. ShownTexts gathers the texts, prefixed with their widget's name, so that equal
 * texts of different widgets stay apart. TearDown sets English back after the fixture's own
 * teardown, so the next test starts in English.
 */
#include "tests/labels/main/MainWindowFixture.h"

#include "framework/core/Translation.h"
#include "framework/widgets/controls/TQuickAccessToolbar.h"
#include "framework/widgets/controls/TRibbon.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/language/FormTranslation.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QScopeGuard>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>
#include <string>
#include <vector>

namespace qv::test {
namespace {

// Every caption, title, tab text, hint, combo-box item and column caption of the window, by
// object.
std::vector<std::string> ShownTexts(QWidget &window, QAbstractItemModel &grid)
{
    QStringList texts{window.windowTitle()};
    // findChildren returns descendants in the same order while the widget tree is unchanged, so
    // two calls on one window can be compared element by element.
    for (QWidget *widget : window.findChildren<QWidget *>()) {
        // The name and a space prefix each text, e.g. "lbField1 Champ n° 1"; this is why the
        // French check below also accepts a text ending in a space and the expected word.
        const QString name = widget->objectName() + QLatin1Char(' ');
        if (!widget->toolTip().isEmpty())
            texts << name + widget->toolTip();
        // Only the first matching kind counts for a widget; QAbstractButton covers tool and push
        // buttons. Actions and column captions are added below without a name.
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << name + label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << name + button->text();
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            texts << name + group->title();
        else if (auto *tabs = qobject_cast<QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i) texts << name + tabs->tabText(i);
        else if (auto *combo = qobject_cast<QComboBox *>(widget))
            for (int i = 0; i < combo->count(); ++i) texts << name + combo->itemText(i);
    }
    for (QAction *action : window.findChildren<QAction *>()) texts << action->text();
    for (int column = 0; column < grid.columnCount(); ++column)
        texts << grid.headerData(column, Qt::Horizontal).toString();
    std::vector<std::string> shown;
    for (const QString &text : texts) shown.push_back(text.toStdString());
    return shown;
}

class MainLanguage : public MainWindowFixture {
protected:
    void TearDown() override
    {
        MainWindowFixture::TearDown();
        // Language 1 is English and 2 is French, as the tests read them back; SetLanguage applies
        // the setting again once the window is gone.
        AppSystemSettings.Language = 1;
        SetLanguage();
    }

    // The broadcast is posted: the switch shows once the posted messages are handled.
    void click(const char *button)
    {
        window->findChild<QToolButton *>(QLatin1String(button))->click();
        // Without this, the checked states and texts read right after a click would still be the
        // old language's.
        QCoreApplication::sendPostedEvents();
    }

    bool isDown(const char *button) const
    {
        // Checked is how the ribbon shows the chosen language's button as down.
        return window->findChild<QToolButton *>(QLatin1String(button))->isChecked();
    }
};

TEST_F(MainLanguage, TheRibbonSwitchesEveryTextToFrenchAndBackExactly)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    TfrmMain &main = openWindow();
    QAbstractItemModel &grid = *main.ui->grdItm->model();
    // English chosen again changes no text; it makes the navigator show its record count, which a
    // retranslation shows again, so that the texts are compared from there.
    click("btnEnglish");
    const std::vector<std::string> english = ShownTexts(main, grid);
    EXPECT_TRUE(isDown("btnEnglish"));
    EXPECT_FALSE(isDown("btnFrench"));

    // Panel 1 is emptied first, so that its sort text showing again proves the French switch wrote
    // it.
    main.statusBar()->setPanelText(1, QString());
    click("btnFrench");
    EXPECT_EQ(AppSystemSettings.Language, 2);
    EXPECT_FALSE(isDown("btnEnglish"));
    EXPECT_TRUE(isDown("btnFrench"));
    const std::vector<std::string> french = ShownTexts(main, grid);
    // Each expected word must be a whole text, or the end of a text after a widget's name.
    for (const char *shown : {"Apparence", "Langue", "Anglais", "Français", "Liste des étiquettes",
                              "À propos de ce programme", "Numéro", "Accueil", "Rapport de session",
                              "Couleurs des fenêtres", "Imprimer les ombrages", "Quitter"})
        EXPECT_TRUE(std::ranges::any_of(french, [&](const std::string &text) {
            return text == shown || text.ends_with(std::string(" ") + shown);
        })) << shown;
    // Exactly one text must be the field label translated with a non-breaking space before its
    // number.
    EXPECT_TRUE(std::ranges::count(french, "lbField1 Champ n°\u00a01") == 1);
    EXPECT_EQ(main.statusBar()->panelText(1), QString::fromUtf8("Trié par\u00a0: Numéro"));
    EXPECT_TRUE(main.ui->edZoom->currentText().endsWith(QString::fromUtf8("\u00a0%")))
        << main.ui->edZoom->currentText().toStdString();

    click("btnEnglish");
    EXPECT_EQ(AppSystemSettings.Language, 1);
    EXPECT_TRUE(isDown("btnEnglish"));
    EXPECT_FALSE(isDown("btnFrench"));
    // English after French must give back exactly the list taken after the first English click.
    EXPECT_EQ(ShownTexts(main, grid), english);

    click("btnFrench");
    // A second French switch must equal the first, so no text gets translated from an already
    // translated one.
    EXPECT_EQ(ShownTexts(main, grid), french);
}

// A Quick Access Toolbar link added in French shows its item's caption in English after a switch.
TEST_F(MainLanguage, QuickAccessHintsFollowTheirItemsCaptions)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    TfrmMain &main = openWindow();
    click("btnFrench");
    auto *item = main.findChild<QToolButton *>(QStringLiteral("btnLabelListReport"));
    // The link becomes a toolbar button named after the item with a "qat_" prefix, found next.
    ASSERT_TRUE(main.ui->mainRibbon->quickAccess()->addLink(item));
    auto *link = main.findChild<QToolButton *>(QStringLiteral("qat_btnLabelListReport"));
    EXPECT_EQ(link->toolTip(), QString::fromUtf8("Liste des étiquettes"));

    click("btnEnglish");
    EXPECT_EQ(link->toolTip(), QStringLiteral("Label List Report"));
    click("btnFrench");
    EXPECT_EQ(link->toolTip(), QString::fromUtf8("Liste des étiquettes"));
}

// Texts the window sets itself before it is first translated, or changes while it runs, are not
// held in the language the window opened in.
TEST_F(MainLanguage, AWindowOpenedInFrenchSwitchesItsOwnTextsToEnglish)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    // Set before the window opens, so its first translation is French.
    AppSystemSettings.Language = 2;
    TfrmMain &main = openWindow();
    auto *scannerMode = main.findChild<QToolButton *>(QStringLiteral("btnBarcodeState"));
    auto *updateNotice = main.findChild<QToolButton *>(QStringLiteral("barCheckUpdates"));
    EXPECT_EQ(scannerMode->text(), QString::fromUtf8("Mode recherche"));
    EXPECT_EQ(updateNotice->text(),
              QString::fromUtf8("Une mise à jour du logiciel est disponible"));
    // The scanner mode is toggled while in French, so the text at the switch is one the window set
    // at run time.
    click("btnBarcodeState");
    EXPECT_EQ(scannerMode->text(), QString::fromUtf8("Mode édition"));

    click("btnEnglish");
    EXPECT_EQ(scannerMode->text(), QStringLiteral("Edit Mode"));
    EXPECT_EQ(scannerMode->toolTip(), QStringLiteral("Barcode Scanner is in Edit Mode"));
    EXPECT_EQ(updateNotice->text(), QStringLiteral("Software Update is Available"));
    // Back to search mode in English, then French: both the text and the hint follow the mode and
    // the language.
    click("btnBarcodeState");
    click("btnFrench");
    EXPECT_EQ(scannerMode->text(), QString::fromUtf8("Mode recherche"));
    EXPECT_EQ(scannerMode->toolTip(),
              QString::fromUtf8("Lecteur de code barre est en mode recherche"));
}

// A format's name is data: one that reads like a word of the catalogs is shown, chosen and kept
// as the user wrote it, in either language.
TEST_F(MainLanguage, FormatNamesAreNeverTranslated)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    // A format whose name is a catalog word, listed with Shelf and Small in the stored order
    // checked below.
    storeFormat(QStringLiteral("Print"), 50, 30);
    AppSystemSettings.Language = 2;
    TfrmMain &main = openWindow();
    QComboBox &chooser = *main.ui->edFormatLookup;
    const QStringList stored{"Print", "Shelf", "Small"};
    const auto names = [&] {
        QStringList shown;
        for (int i = 0; i < chooser.count(); ++i) shown << chooser.itemText(i);
        return shown;
    };
    EXPECT_EQ(names(), stored);
    // The format chosen before the two switches must still be chosen by its own name after them.
    chooser.setCurrentIndex(0);
    click("btnEnglish");
    click("btnFrench");
    EXPECT_EQ(names(), stored);
    EXPECT_EQ(chooser.currentText(), QStringLiteral("Print"));
}

}  // namespace
}  // namespace qv::test
