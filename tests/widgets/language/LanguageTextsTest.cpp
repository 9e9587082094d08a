/*
 * Checks that texts from Qt's own dialogs, the runtime catalog, conversion errors, grid export
 * filters and framework widgets all follow the selected text language. The LanguageTexts fixture
 * registers the text domains before each test and returns to English afterwards, so no test
 * inherits French. SwitchedWindowTexts adds a host widget and a switchTo step that stores the
 * language setting, applies it with SetLanguage and then walks the host with TranslateForm over
 * the framework's domain. Its tests build a widget while French is set, walk it once, and then
 * check that its texts go to English and back.
 */
#include "framework/core/ConvertError.h"
#include "framework/core/Currency.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/widgets/controls/TsDBNavPanel.h"
#include "framework/widgets/dialogs/TMessageDialog.h"
#include "framework/widgets/grid/GridExport.h"
#include "framework/widgets/grid/TDBFindDlg.h"
#include "framework/widgets/grid/TscxGrid.h"
#include "framework/widgets/language/FormTranslation.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace qv::test {
namespace {

// The standard buttons of a message box made now, in the language then selected.
QStringList QtButtonTexts()
{
    // A new box is built on each call, so its button texts are whatever Qt gives for the language
    // selected at that moment.
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::Cancel);
    return {box.button(QMessageBox::Yes)->text(), box.button(QMessageBox::Cancel)->text()};
}

// Returns the Cancel caption of Qt's own file dialog, or an empty string when no button box is
// found.
QString FileDialogCancelText()
{
    QFileDialog dialog;
    // Without a native dialog the file dialog is built from Qt widgets, so its QDialogButtonBox is
    // a child that findChild can reach.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const auto *buttons = dialog.findChild<QDialogButtonBox *>();
    // A missing button box yields an empty string, so the comparison that follows fails instead of
    // dereferencing null.
    return buttons ? buttons->button(QDialogButtonBox::Cancel)->text() : QString();
}

class LanguageTexts : public ::testing::Test {
protected:
    void SetUp() override { RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR)); }
    // Resetting to English here keeps a failed test from leaving French selected for the tests
    // after it.
    void TearDown() override { SetTextLanguage(QStringLiteral("en")); }
};

TEST_F(LanguageTexts, QtsOwnDialogsFollowTheLanguageAndStayEnglishWithoutACatalog)
{
    const QStringList english = {QStringLiteral("&Yes"), QStringLiteral("Cancel")};
    ASSERT_EQ(QtButtonTexts(), english);

    // Qt's buttons change language without rebuilding anything here, because each helper makes its
    // dialog anew.
    SetTextLanguage(QStringLiteral("fr"));
    EXPECT_EQ(QtButtonTexts(), (QStringList{QStringLiteral("&Oui"), QStringLiteral("Annuler")}));
    EXPECT_EQ(FileDialogCancelText(), QStringLiteral("Annuler"));

    SetTextLanguage(QStringLiteral("en"));
    EXPECT_EQ(QtButtonTexts(), english);
    EXPECT_EQ(FileDialogCancelText(), QStringLiteral("Cancel"));

    // A language Qt has no catalog for.
    SetTextLanguage(QStringLiteral("fr"));
    // French is selected first, so the English buttons that follow show that the French Qt catalog
    // is dropped when an unknown code comes after it.
    SetTextLanguage(QStringLiteral("xx"));
    EXPECT_EQ(QtButtonTexts(), english);
}

TEST_F(LanguageTexts, TheProgramsMessageBoxesTakeTheRuntimeCatalog)
{
    SetTextLanguage(QStringLiteral("fr"));
    // The runtime's own catalog holds them, so no other domain can change them.
    EXPECT_EQ(dgettext(RuntimeTextDomain, "&Yes"), QStringLiteral("&Oui"));
    EXPECT_EQ(dgettext(RuntimeTextDomain, "Cancel"), QStringLiteral("Annuler"));
    EXPECT_EQ(dgettext(RuntimeTextDomain, "Warning"), QStringLiteral("Avertissement"));

    // A warning box with three buttons and Yes as the default, built while French is selected.
    const std::unique_ptr<TMessageDialog> warning(CreateMessageDialog(
        QStringLiteral("H"), QString(), TMsgDlgType::Warning,
        TMsgDlgBtn::Yes | TMsgDlgBtn::No | TMsgDlgBtn::Cancel, TMsgDlgBtn::Yes));
    QStringList buttons;
    // The buttons are found by their object names; a missing name would give a null pointer, so
    // those names are part of what this test relies on.
    for (const char *name : {"Yes", "No", "Cancel"})
        buttons << warning->findChild<QPushButton *>(QString::fromLatin1(name))->text();
    EXPECT_EQ(buttons, (QStringList{QStringLiteral("&Oui"), QStringLiteral("&Non"),
                                    QStringLiteral("Annuler")}));
    // For a warning, lbTopMessage carries the type's heading, which is translated.
    EXPECT_EQ(warning->findChild<QLabel *>(QStringLiteral("lbTopMessage"))->text(),
              QStringLiteral("Avertissement"));
    // The information and confirmation titles stay as they are in every language.
    const std::unique_ptr<TMessageDialog> information(CreateMessageDialog(
        QStringLiteral("H"), QString(), TMsgDlgType::Information, TMsgDlgBtn::OK, TMsgDlgBtn::OK));
    // The information heading is expected to stay "Information" even with French selected.
    EXPECT_EQ(information->findChild<QLabel *>(QStringLiteral("lbTopMessage"))->text(),
              QStringLiteral("Information"));
}

TEST_F(LanguageTexts, ConversionAndArithmeticErrorsAreShownInTheLanguage)
{
    SetTextLanguage(QStringLiteral("fr"));
    try {
        // "abc" cannot be read as a number, so an EConvertError is expected, and its message must
        // be the French one; reaching ADD_FAILURE means nothing was thrown.
        Currency::fromText(QStringLiteral("abc"));
        ADD_FAILURE() << "no conversion error";
    } catch (const EConvertError &error) {
        EXPECT_EQ(error.message(),
                  QStringLiteral("«\u00a0abc\u00a0» n'est pas une valeur numérique valide"));
    }
    try {
        // 1e300 lies beyond what a Currency can hold, so a std::overflow_error is expected, and
        // its what() text must be in French.
        Currency::fromDouble(1e300);
        ADD_FAILURE() << "no overflow";
    } catch (const std::overflow_error &error) {
        EXPECT_STREQ(error.what(), "Dépassement de capacité monétaire");
    }
}

TEST_F(LanguageTexts, GridExportFiltersAreNamedInTheLanguage)
{
    SetTextLanguage(QStringLiteral("fr"));
    EXPECT_EQ(GridExportFile(TGridExportFormat::Text).Filter,
              QStringLiteral("Fichier texte (*.txt)"));
    EXPECT_EQ(GridExportFile(TGridExportFormat::Html).Filter,
              QStringLiteral("Fichier HTML (*.htm)"));
    SetTextLanguage(QStringLiteral("en"));
    // The language is set back to English before the Xlsx filter is read, so one test covers both
    // directions.
    EXPECT_EQ(GridExportFile(TGridExportFormat::Xlsx).Filter,
              QStringLiteral("Excel File (*.xlsx)"));
}

// Texts a window shows must follow a language switch both ways, whatever the language was when
// the window was made.
class SwitchedWindowTexts : public LanguageTexts {
protected:
    void TearDown() override
    {
        // The setting is restored before the base TearDown switches the text language to English.
        AppSystemSettings.Language = 1;
        LanguageTexts::TearDown();
    }

    // The order matters: the setting is stored, SetLanguage applies it, and only then does
    // TranslateForm walk the host widget's children in the framework's domain.
    void switchTo(int language)
    {
        AppSystemSettings.Language = language;
        SetLanguage();
        TranslateForm(&form, FrameworkTextDomain);
    }

    // Widgets created with this widget as their parent are deleted along with it, so the tests
    // never delete them.
    QWidget form;
};

TEST_F(SwitchedWindowTexts, NavigatorHintsFollowTheSwitchEvenWhenMadeInFrench)
{
    switchTo(2);
    auto *navigator = new TsDBNavigator(&form);
    // The navigator is walked once while French is set, just as a window built in French would be.
    TranslateForm(&form, FrameworkTextDomain);
    // value(0) gives null when there is no tool button, and the ASSERT then stops the test before
    // it dereferences anything.
    const QToolButton *first = navigator->findChildren<QToolButton *>().value(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->toolTip(), QStringLiteral("Premier enregistrement"));
    switchTo(1);
    EXPECT_EQ(first->toolTip(), QStringLiteral("First record"));
}

TEST_F(SwitchedWindowTexts, GridMenuItemsOpenInTheLanguageOfTheMoment)
{
    auto *grid = new TscxGrid(&form);
    TranslateForm(&form, FrameworkTextDomain);
    auto *menu = grid->findChild<QMenu *>();
    ASSERT_NE(menu, nullptr);
    // Invoking aboutToShow lets the grid fill its menu as it would when the menu opens. Separators
    // are skipped, so index 5 means the sixth real item.
    const auto captions = [menu] {
        QMetaObject::invokeMethod(menu, "aboutToShow");
        QStringList texts;
        for (const QAction *item : menu->actions())
            if (!item->isSeparator())
                texts << item->text();
        return texts;
    };
    const QStringList english = captions();
    ASSERT_EQ(english.value(0), QStringLiteral("Load All Records"));

    switchTo(2);
    const QStringList french = captions();
    EXPECT_EQ(french.value(0), QStringLiteral("Charger tous les enregistrements"));
    EXPECT_EQ(french.value(5), QStringLiteral("Exporter vers un fichier texte (.txt)"));
    switchTo(1);
    // After the switch back, the whole list must match the first capture exactly.
    EXPECT_EQ(captions(), english);
}

TEST_F(SwitchedWindowTexts, StandardButtonsOfAButtonBoxFollowTheSwitchEvenWhenMadeInFrench)
{
    // Qt names them in the language of the moment.
    const auto cancelNow = [] {
        // Each call builds a throwaway box to read Qt's Cancel caption for the current language.
        return QDialogButtonBox(QDialogButtonBox::Cancel).button(QDialogButtonBox::Cancel)->text();
    };
    switchTo(2);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &form);
    TranslateForm(&form, FrameworkTextDomain);
    const QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel);
    const QString french = cancelNow();
    // Only "Annuler" is checked here, since Qt decides the exact caption; the button is then
    // compared with that exact caption.
    EXPECT_TRUE(french.contains(QStringLiteral("Annuler"))) << french.toStdString();
    EXPECT_EQ(cancel->text(), french);
    // English chosen twice: the second time no language changes, only the window is walked.
    switchTo(1);
    // Selecting English a second time changes no language and only walks the window again, which
    // must leave the English caption as it is.
    switchTo(1);
    EXPECT_EQ(cancel->text(), cancelNow());
    EXPECT_NE(cancel->text(), french);
    switchTo(2);
    EXPECT_EQ(cancel->text(), french);
}

TEST_F(SwitchedWindowTexts, TheFindDialogFollowsTheSwitchEvenWhenMadeInFrench)
{
    switchTo(2);
    auto *find = new TDBFindDlg(&form);
    TranslateForm(&form, FrameworkTextDomain);
    // The radio button texts come first, then the first label found, then the title read between
    // show() and hide(), which is the title the dialog carries while it is shown.
    const auto texts = [find] {
        QStringList shown;
        for (const QRadioButton *direction : find->findChildren<QRadioButton *>())
            shown << direction->text();
        shown << find->findChild<QLabel *>()->text();
        find->show();
        shown << find->windowTitle();
        find->hide();
        return shown;
    };
    EXPECT_EQ(texts(),
              (QStringList{QStringLiteral("Vers le &haut"), QStringLiteral("Vers le &bas"),
                           QStringLiteral("Re&chercher\u00a0:"), QStringLiteral("Recherche")}));
    switchTo(1);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("&Up"), QStringLiteral("&Down"),
                                    QStringLiteral("Fi&nd what:"), QStringLiteral("Find")}));
}

}  // namespace
}  // namespace qv::test
