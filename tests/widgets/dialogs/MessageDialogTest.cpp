/*
 * Checks the real message dialogs instead of the recorded ones: their size and layout, how they
 * handle long and marked-up text, their keys and buttons, their sounds, and the choice and input
 * dialogs. `SetUp` installs the real presenter and `TearDown` puts the recording one back. The
 * `Show` functions block in the dialog's own event loop. Each test therefore first schedules a
 * zero-delay timer that runs once the dialog is open, inspects it, and answers it by key or click.
 * Boxes that are only measured are built with `CreateMessageDialog` and never run.
 */
#include "tests/widgets/WindowTest.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/Translation.h"
#include "framework/widgets/base/Scaling.h"
#include "framework/widgets/dialogs/TMessageDialog.h"
#include "tests/support/RecordingSoundPlayer.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

#include <memory>

namespace qv::test {

namespace {

// The real boxes, shown modally, instead of the recorded ones.
class MessageDialog : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // From here on, the `Show` functions open real modal dialogs instead of recording them.
        SetMessageBoxPresenter(&presenter);
    }
    void TearDown() override
    {
        // The recording presenter is put back before the base `TearDown` deletes the leftover
        // windows.
        SetMessageBoxPresenter(&boxes);
        WindowTest::TearDown();
    }

    static std::unique_ptr<TMessageDialog> box(const QString &heading, const QString &message,
                                               TMsgDlgType type = TMsgDlgType::Error,
                                               TMsgDlgButtons buttons = TMsgDlgBtn::OK)
    {
        // The default button is OK when the box has one, otherwise Yes.
        return std::unique_ptr<TMessageDialog>(CreateMessageDialog(
            heading, message, type, buttons,
            buttons.testFlag(TMsgDlgBtn::OK) ? TMsgDlgBtn::OK : TMsgDlgBtn::Yes));
    }

    template <typename T = QWidget>
    static T *part(const QWidget *dialog, const char *name)
    {
        // A dialog's parts are found by their object names; the result is null when the box has no
        // such part.
        return dialog->findChild<T *>(QString::fromLatin1(name));
    }

    // Presses a key in the modal window that opens next.
    static void pressInNextModal(Qt::Key key)
    {
        // A zero-delay timer fires only once the event loop runs, which is inside the modal
        // dialog's own loop once the `Show` call blocks.
        QTimer::singleShot(0, [key] {
            QWidget *modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            QWidget *focus = QApplication::focusWidget();
            // The key goes to the focused widget when it lies inside the modal dialog, otherwise
            // to the dialog itself.
            QTest::keyClick(focus && modal->isAncestorOf(focus) ? focus : modal, key);
        });
    }

    TMessageDialogPresenter presenter;
};

TEST_F(MessageDialog, TheWidthSnapsToOneOfFourSizes)
{
    const int snapped[] = {ScaleValue(200), ScaleValue(250), ScaleValue(300), ScaleValue(380)};
    QString message;
    int last = 0;
    // The message starts empty and grows by one word on each of 60 steps; the width must always be
    // one of the four sizes and must never shrink.
    for (int words = 0; words < 60; ++words) {
        const int width = box("Saved", message)->width();
        EXPECT_TRUE(std::find(std::begin(snapped), std::end(snapped), width) != std::end(snapped))
            << width;
        EXPECT_GE(width, last);
        last = width;
        message += " label";
    }
    // After 60 words, the box has reached the widest size and stays there.
    EXPECT_EQ(last, ScaleValue(380)) << "a long message wraps instead of widening the box";
}

TEST_F(MessageDialog, TheBoxIsLaidOutTopToBottomWithItsButtonsCentred)
{
    const auto dialog = box("Delete the item?", "The item and its labels are removed.",
                            TMsgDlgType::Confirmation, TMsgDlgBtn::Yes | TMsgDlgBtn::No);
    const auto *title = part<QLabel>(dialog.get(), "lbTopMessage");
    const auto *shape = part(dialog.get(), "aShape");
    const auto *heading = part<QLabel>(dialog.get(), "lbHeading");
    const auto *message = part<QLabel>(dialog.get(), "lbMessage");
    // The Yes and No buttons are named after the buttons they stand for.
    const auto *yes = part<QPushButton>(dialog.get(), "Yes");
    const auto *no = part<QPushButton>(dialog.get(), "No");
    ASSERT_TRUE(title && shape && heading && message && yes && no);
    ASSERT_NE(part(dialog.get(), "Image"), nullptr);
    ASSERT_NE(part(dialog.get(), "lbBotMessage"), nullptr);

    EXPECT_EQ(title->text(), "Confirmation");
    // The title band is 25 units high, and the shape starts right below it.
    EXPECT_EQ(title->height(), ScaleValue(25));
    EXPECT_EQ(shape->y(), ScaleValue(25));
    EXPECT_LT(heading->geometry().bottom(), message->y());
    EXPECT_LE(message->geometry().bottom(), shape->geometry().bottom());
    EXPECT_GT(yes->y(), shape->geometry().bottom());
    EXPECT_EQ(yes->y(), no->y());
    EXPECT_EQ(yes->width(), no->width());
    EXPECT_LT(yes->x(), no->x()) << "Yes comes before No";
    const int left = yes->x();
    // `QRect::right()` is the last pixel column inside the button, so 1 is subtracted to get the
    // margin on the right. For a box 300 wide whose No button ends at column 249, the margin is
    // 50.
    const int right = dialog->width() - no->geometry().right() - 1;
    // A difference of one pixel is allowed, since the spare width may be odd.
    EXPECT_LE(std::abs(left - right), 1) << "the row is centred";
    EXPECT_TRUE(yes->isDefault());
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "a box has a fixed size";
}

TEST_F(MessageDialog, TextsArePlainAndAnEmptyMessageLeavesTheHeadingAlone)
{
    // The heading contains markup, which must show as literal characters.
    const auto dialog = box("<b>50%</b> off", QString(), TMsgDlgType::Information);
    const auto *heading = part<QLabel>(dialog.get(), "lbHeading");
    EXPECT_EQ(heading->textFormat(), Qt::PlainText);
    EXPECT_EQ(heading->text(), "<b>50%</b> off");
    // An empty message creates no message label at all.
    EXPECT_EQ(part(dialog.get(), "lbMessage"), nullptr);
    // With only a heading, the shape still keeps a height of at least 60 units.
    EXPECT_GE(part(dialog.get(), "aShape")->height(), ScaleValue(60));
    EXPECT_EQ(part<QLabel>(dialog.get(), "lbTopMessage")->text(), "Information");
}

TEST_F(MessageDialog, AHeadingWordTooWideForTheBoxShrinksTheHeadingFont)
{
    // The heading is one word with no place to break, so only a smaller font can make it fit.
    const auto dialog = box("Supercalifragilisticexpialidociousnessofthislabel", QString());
    const auto *heading = part<QLabel>(dialog.get(), "lbHeading");
    // 11 points, scaled, is the font size the heading is compared against.
    EXPECT_LT(heading->font().pointSize(), ScaleValue(11));
    EXPECT_EQ(part<QLabel>(dialog.get(), "lbTopMessage")->font().pointSize(),
              heading->font().pointSize())
        << "the title band takes the smaller font too";
}

// A label whose plain text, wrapped at the label's width, takes no more height than it has.
void ExpectWholeText(const QLabel &label)
{
    const QRect room = label.contentsRect();
    // A height of 2^20 leaves room for any number of wrapped lines, so only the label's width
    // limits the measurement.
    const QRect needed =
        label.fontMetrics().boundingRect(QRect(0, 0, room.width(), 1 << 20),
                                         int(label.alignment()) | Qt::TextWordWrap, label.text());
    EXPECT_LE(needed.height(), room.height()) << label.objectName().toStdString();
    EXPECT_LE(needed.width(), room.width()) << label.objectName().toStdString();
    // Besides fitting its own text, the label must lie whole inside its parent widget.
    EXPECT_TRUE(label.parentWidget()->rect().contains(label.geometry()))
        << label.objectName().toStdString() << " lies whole in what holds it";
}

// Checks the box that opens next: its texts whole, the box within the screen's available area,
// its buttons in view and not covered; then clicks the button named `answer`.
void InspectNextBoxAndClick(const char *answer, bool &inspected)
{
    QTimer::singleShot(0, [answer, &inspected] {
        auto *dialog = qobject_cast<TMessageDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The available area leaves out the parts of the screen that panels and docks take.
        const QRect screen = dialog->screen()->availableGeometry();
        EXPECT_TRUE(screen.contains(dialog->frameGeometry()))
            << dialog->frameGeometry().height() << " px high at " << dialog->y() << " on "
            << screen.height();
        // Only the heading and message labels are matched, by their object names.
        for (auto *text : dialog->findChildren<QLabel *>(QRegularExpression("lbHeading|lbMessage")))
            ExpectWholeText(*text);
        for (auto *button : dialog->findChildren<QPushButton *>()) {
            EXPECT_TRUE(button->isVisible());
            EXPECT_TRUE(dialog->rect().contains(button->geometry()));
            // The widget found at the button's centre must be the button itself, so no other
            // widget covers it.
            EXPECT_EQ(dialog->childAt(button->geometry().center()), button);
        }
        inspected = true;
        // The button is found by its object name, which is the answer passed in, such as "No" or
        // "OK".
        QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(answer)), Qt::LeftButton);
    });
}

// The question of a lost server, and a message of 3,000 characters, in English and French: each
// text is measured at the width it is shown at, the box stays within the screen's available area
// (a text too long for it scrolls inside it), and its buttons stay in view and answer a click.
TEST_F(MessageDialog, TextsShowWholeAndTheBoxStaysOnTheScreenWithItsButtons)
{
    RegisterTextDomains(QStringLiteral(QV_LOCALE_DIR));
    // The scope guard sets English back even if an assertion returns from the test early.
    const auto english = qScopeGuard([] { SetTextLanguage(QStringLiteral("en")); });
    for (const char *language : {"en", "fr"}) {
        SetTextLanguage(QLatin1String(language));
        const QString heading = _("Lost Communication with Server.");
        const QString question = _("The connection to the database server was lost.") +
                                 QStringLiteral("\r\r") + _("Do you wish to reconnect?");
        QString longText;
        while (longText.size() < 3000) longText += question + QLatin1Char(' ');
        longText.truncate(3000);
        for (const QString &message : {question, longText}) {
            SCOPED_TRACE(testing::Message() << language << ", " << message.size() << " characters");
            bool inspected = false;
            // The inspection is scheduled before the blocking call opens the box, and `inspected`
            // shows afterwards that it really ran.
            InspectNextBoxAndClick("No", inspected);
            EXPECT_EQ(ShowConfirmBox(heading, message, false), mrNo);
            EXPECT_TRUE(inspected);
        }
        // The long text scrolls; the box would have been far higher than the screen.
        const auto dialog = box(heading, longText);
        const auto *texts = part<QScrollArea>(dialog.get(), "sbTexts");
        ASSERT_NE(texts, nullptr);
        EXPECT_GT(texts->verticalScrollBar()->maximum(), 0);
        // In a scrolling box, the message label lives inside the scroll area's widget.
        EXPECT_EQ(part<QLabel>(dialog.get(), "lbMessage")->parentWidget(), texts->widget());
    }

    // Centred over a main window in the screen's corner, the box is moved inside the screen.
    TSampleForm *main = newForm();
    // The sample window is made the main window, so the next box is centred over it.
    SetMainForm(main);
    const QRect screen = main->screen()->availableGeometry();
    main->show();
    const QSize size = main->frameGeometry().size();
    // The window's centre is placed 40 pixels in from the bottom-right corner of the available
    // area, so a box centred there would run past the right and bottom edges.
    main->move(screen.right() - size.width() / 2 - 40, screen.bottom() - size.height() / 2 - 40);
    bool inspected = false;
    InspectNextBoxAndClick("OK", inspected);
    EXPECT_EQ(ShowErrorBox("Failed", "No paper", false), mrOk);
    EXPECT_TRUE(inspected);
}

TEST_F(MessageDialog, KeysAnswerTheBox)
{
    struct Case {
        TMsgDlgType type;
        Qt::Key key;
        int answer;
    };
    const Case cases[] = {
        {TMsgDlgType::Confirmation, Qt::Key_Escape, mrNo},
        {TMsgDlgType::Confirmation, Qt::Key_Return, mrYes},
        {TMsgDlgType::Error, Qt::Key_Escape, mrOk},
        {TMsgDlgType::Error, Qt::Key_Return, mrOk},
        {TMsgDlgType::Information, Qt::Key_Escape, mrOk},
    };
    for (const Case &c : cases) {
        pressInNextModal(c.key);
        // The box type decides which `Show` function is called; the last argument, `false`, leaves
        // the box without sound.
        const int answer = c.type == TMsgDlgType::Confirmation
                               ? ShowConfirmBox("Print?", "Print 3 labels now?", false)
                           : c.type == TMsgDlgType::Error
                               ? ShowErrorBox("Failed", "No paper", false)
                               : ShowInfoBox("Done", "", false);
        EXPECT_EQ(answer, c.answer) << int(c.type) << " key " << c.key;
    }
}

// The sound of a box loops while it shows and stops once it is gone; a missing file beeps.
TEST_F(MessageDialog, ABoxWithSoundPlaysItsKindsFileUntilItCloses)
{
    // The recording player writes down each call it gets, and looks for files in the given folder.
    RecordingSoundPlayer player(data.path(QStringLiteral("sounds")));
    ASSERT_TRUE(QDir().mkpath(data.path(QStringLiteral("sounds"))));
    data.write(QStringLiteral("sounds/error.wav"), "RIFF");
    data.write(QStringLiteral("sounds/ask.oga"), "OggS");
    MessageSounds.ErrorSoundFile = QStringLiteral("error.wav");
    MessageSounds.ConfirmationSoundFile = QStringLiteral("ask.oga");
    // No file with this name is written, so an Information box has a missing sound file.
    MessageSounds.InformationSoundFile = QStringLiteral("missing.wav");
    const QString error = data.path(QStringLiteral("sounds/error.wav"));
    const QString ask = data.path(QStringLiteral("sounds/ask.oga"));
    struct Case {
        TMsgDlgType type;
        bool sound;
        QStringList calls;  // the player's calls while the box shows, then after it
    };
    const Case cases[] = {
        {TMsgDlgType::Error, true, {"loop " + error, "|", "stop"}},
        {TMsgDlgType::Confirmation, true, {"loop " + ask, "|", "stop"}},
        {TMsgDlgType::Information, true, {"beep", "|"}},
        {TMsgDlgType::Error, false, {"|"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.type));
        player.calls.clear();
        // The timer adds a "|" marker and then closes the box, so the player's calls before the
        // marker happened while the box was open and those after it when it closed.
        QTimer::singleShot(0, [&player] {
            player.calls << "|";
            QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape);
        });
        ShowMessageBox("Heading", "", c.type,
                       c.type == TMsgDlgType::Confirmation
                           ? TMsgDlgButtons(TMsgDlgBtn::Yes | TMsgDlgBtn::No)
                           : TMsgDlgButtons(TMsgDlgBtn::OK),
                       c.sound);
        EXPECT_EQ(player.calls, c.calls);
    }
    // The sound settings are reset so later tests start without sound files.
    MessageSounds = TMessageSounds();
}

// The program's own player on a machine without a sound device: the box still shows and answers,
// and nothing is said about the missing sound.
TEST_F(MessageDialog, TheProgramsPlayerFailsSilentlyWithoutASoundDevice)
{
    // The program's own player is used here, not the recording one, and finds its sounds in the
    // data folder.
    SetSoundFolder(data.path(QStringLiteral("sounds")));
    ASSERT_TRUE(QDir().mkpath(data.path(QStringLiteral("sounds"))));
    // A tenth of a second of 8-bit silence.
    QByteArray wav(
        "RIFF\x2c\x03\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x40\x1f\0\0"
        "\x01\0\x08\0data\x20\x03\0\0",
        44);
    wav.append(800, char(0x80));
    data.write(QStringLiteral("sounds/error.wav"), wav);
    MessageSounds.ErrorSoundFile = QStringLiteral("error.wav");
    // Two boxes in a row: the second must still open and answer after the first box's sound could
    // not be played.
    for (int n = 0; n < 2; ++n) {
        pressInNextModal(Qt::Key_Return);
        EXPECT_EQ(ShowErrorBox("Failed", "No paper", true), mrOk);
    }
    // The sound is also played without a box, and the queued events are processed so any report
    // caused by the failure could arrive.
    PlaySoundName(QStringLiteral("error.wav"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(boxes.boxes.empty());
    MessageSounds = TMessageSounds();
    SetSoundFolder(QString());
}

TEST_F(MessageDialog, AChoiceBoxShowsEachChoiceAsAButtonAndAnswersWithTheOneTaken)
{
    const QStringList choices = {"&Keep Theirs", "&Reload", "&Save Over"};
    const std::unique_ptr<TMessageDialog> dialog(
        CreateChoiceDialog("Another workstation changed this item.",
                           "It was saved there after you began to change it.", choices, 1));
    int left = -1;
    for (int i = 0; i < int(choices.size()); ++i) {
        // Choice buttons are named Choice0, Choice1 and so on, in the order the choices are given.
        const auto *button =
            part<QPushButton>(dialog.get(), qPrintable(QString("Choice%1").arg(i)));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), choices[i]);
        EXPECT_EQ(button->isDefault(), i == 1);
        EXPECT_GT(button->x(), left) << "in the order given, left to right";
        EXPECT_LE(button->geometry().right(), dialog->width());
        left = button->x();
    }
    EXPECT_EQ(part<QLabel>(dialog.get(), "lbTopMessage")->text(), "Confirmation");

    const struct {
        Qt::Key key;
        const char *button;  // clicked when no key is pressed
        int choice;
    } cases[] = {
        {Qt::Key_Return, nullptr, 1},
        {Qt::Key_unknown, "Choice2", 2},
        {Qt::Key_unknown, "Choice0", 0},
        // Closed without a choice.
        {Qt::Key_Escape, nullptr, -1},
    };
    for (const auto &c : cases) {
        if (c.button)
            QTimer::singleShot(0, [&c] {
                QWidget *box = QApplication::activeModalWidget();
                ASSERT_NE(box, nullptr);
                box->findChild<QPushButton *>(c.button)->click();
            });
        else
            pressInNextModal(c.key);
        // Return takes the default choice, a click takes the button's own index, and Escape closes
        // the box without a choice, returning -1.
        EXPECT_EQ(ShowChoiceBox("Changed elsewhere", "Keep which?", choices, 1), c.choice);
    }
}

TEST_F(MessageDialog, TheShortInputChangesTheTextOnlyOnOk)
{
    QString value = "localhost";
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // The editor and the OK button are found by their object names inside the input dialog.
        dialog->findChild<QLineEdit *>("Edit")->setText("10.0.0.5:16000");
        dialog->findChild<QPushButton *>("OkButton")->click();
    });
    EXPECT_TRUE(InputQuery("Server", "Server address", value));
    EXPECT_EQ(value, "10.0.0.5:16000");

    pressInNextModal(Qt::Key_Escape);
    // Escape cancels the dialog: `InputQuery` returns false and the value stays as the OK step
    // left it.
    EXPECT_FALSE(InputQuery("Server", "Server address", value));
    EXPECT_EQ(value, "10.0.0.5:16000");
}

}  // namespace

}  // namespace qv::test
