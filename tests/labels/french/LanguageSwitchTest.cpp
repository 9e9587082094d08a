#include "tests/labels/french/ProgramWindows.h"
#include "tests/labels/french/VisibleTexts.h"

#include "framework/core/Translation.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/language/FormTranslation.h"

#include <QToolButton>

#include <algorithm>
#include <stdexcept>

#include <string>
#include <vector>

namespace qv::test {
namespace {

// The texts shown where the expected ones are not, each beside what was expected; empty when the
// two are the same.
std::string Differences(const std::vector<std::string> &shown,
                        const std::vector<std::string> &expected)
{
    std::string differences;
    for (std::size_t i = 0; i < std::max(shown.size(), expected.size()); ++i) {
        const std::string one = i < shown.size() ? shown[i] : "(nothing)";
        const std::string other = i < expected.size() ? expected[i] : "(nothing)";
        if (one != other)
            differences += one + "  instead of  " + other + "\n";
    }
    return differences;
}

class LanguageSwitch : public ProgramWindows {
protected:
    // The main window and the format editor opened in a language, as the program starts in it.
    void openBoth(int language)
    {
        selectLanguage(language);
        openEditor();
    }

    void closeBoth()
    {
        editor->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        closeWindow();
    }

    // The ribbon's language buttons; the broadcast is posted, so the switch shows once the
    // posted messages are handled.
    void click(const char *button)
    {
        window->findChild<QToolButton *>(QLatin1String(button))->click();
        QCoreApplication::sendPostedEvents();
    }

    // Every text of both windows, status bars included, by where it shows.
    std::vector<std::string> shownTexts() const
    {
        std::vector<std::string> texts;
        for (const QWidget *shown :
             {static_cast<QWidget *>(window), static_cast<QWidget *>(editor)})
            for (const ShownText &text : VisibleTexts(*shown))
                texts.push_back((text.where + u' ' + text.text).toStdString());
        return texts;
    }

    // The list report's preview, opened from the main window through its limits dialog.
    TfrmReportPreview &openPreview()
    {
        walkModal([](QWidget &) {}, [&] { window->ButtonClick(MainCommand::LabelListReport); },
                  [](QWidget &limits) {
                      limits.findChild<QPushButton *>(QStringLiteral("btnView"))->click();
                  });
        TfrmReportPreview *preview = openWindowOf<TfrmReportPreview>();
        if (!preview)
            throw std::runtime_error("no report preview opened");
        return *preview;
    }

    // The preview's own texts: its commands, their Export menu and its page count (the report's
    // pages and name keep the language they were made in).
    static std::vector<std::string> previewTexts(const TfrmReportPreview &preview)
    {
        std::vector<std::string> texts;
        for (const QAction *action : preview.findChildren<QAction *>())
            texts.push_back((action->objectName() + u' ' + action->text()).toStdString());
        for (const char *name : {"btnExport", "laPage"})
            for (const ShownText &text : VisibleTexts(*preview.findChild<QWidget *>(name)))
                texts.push_back((text.where + u' ' + text.text).toStdString());
        return texts;
    }
};

// Switched back, both windows show exactly what they show when opened in that language: design
// texts, sort status, navigator counts and field captions.
TEST_F(LanguageSwitch, FrenchEnglishFrenchShowsWhatEachLanguageOpensWith)
{
    openBoth(1);
    const std::vector<std::string> english = shownTexts();
    closeBoth();
    openBoth(2);
    const std::vector<std::string> french = shownTexts();
    ASSERT_NE(english, french);

    click("btnEnglish");
    EXPECT_EQ(Differences(shownTexts(), english), "");
    click("btnFrench");
    EXPECT_EQ(Differences(shownTexts(), french), "");
    EXPECT_TRUE(window->statusBar()->panelText(1).startsWith(QString::fromUtf8("Trié par")))
        << window->statusBar()->panelText(1).toStdString();
    EXPECT_TRUE(editor->statusBar()->panelText(1).startsWith(QString::fromUtf8("Trié par")))
        << editor->statusBar()->panelText(1).toStdString();
}

// A status-bar text the program set after the window opened (the scanner's mode) stays what it
// says, in the new language.
TEST_F(LanguageSwitch, ScannerModeStaysShownInTheNewLanguage)
{
    openBoth(2);
    window->ButtonClick(MainCommand::ToggleScannerMode);
    auto *mode = window->findChild<QToolButton *>(QStringLiteral("btnBarcodeState"));
    const QString editMode = mode->text();
    ASSERT_NE(editMode, _("Search Mode"));

    click("btnEnglish");
    EXPECT_EQ(mode->text(), QStringLiteral("Edit Mode"));
    EXPECT_EQ(mode->toolTip(), QStringLiteral("Barcode Scanner is in Edit Mode"));
    click("btnFrench");
    EXPECT_EQ(mode->text(), editMode);
}

// A report preview open at the switch shows, like the other windows, what it opens with in the
// new language: its commands, their menu, its page count and the "Preview" of its title.
TEST_F(LanguageSwitch, AnOpenReportPreviewFollowsTheSwitch)
{
    std::vector<std::string> opened[2];
    for (const int language : {1, 2}) {
        selectLanguage(language);
        openWindow().show();
        TfrmReportPreview &preview = openPreview();
        opened[language - 1] = previewTexts(preview);
        delete &preview;
        closeWindow();
    }
    ASSERT_NE(opened[0], opened[1]);

    selectLanguage(1);
    openWindow().show();
    const QPointer<TfrmReportPreview> preview = &openPreview();
    click("btnFrench");
    EXPECT_EQ(Differences(previewTexts(*preview), opened[1]), "");
    EXPECT_TRUE(preview->windowTitle().startsWith(QString::fromUtf8("Aperçu - ")))
        << preview->windowTitle().toStdString();
    click("btnEnglish");
    EXPECT_EQ(Differences(previewTexts(*preview), opened[0]), "");
    delete preview.data();
}

}  // namespace
}  // namespace qv::test
