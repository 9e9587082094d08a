/*
 * Builds and runs the application's frameless message boxes. Each box has a title band, an
 * optional icon, a heading and message on a white area, a rule, and a centred row of buttons.
 * CreateMessageDialog turns a set of standard button kinds into button descriptions through the
 * ButtonKinds table, and CreateChoiceDialog does the same from free captions. Both hand these to
 * LayOutMessageDialog, which measures in units derived from the dialog font and sizes the box to
 * its text, a few snapped widths and the screen. ShowMessageBox and the presenter run the box
 * modally and translate its result, while CaptionStandardButtons reuses the table's captions for
 * QMessageBox.
 */
#include "framework/widgets/dialogs/TMessageDialog.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/report/TextMeasure.h"
#include "framework/widgets/base/Scaling.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/services/MessageSounds.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace qv {

namespace {

// One standard button kind: its flag, its object name, its caption before translation and the
// modal result its button gives.
struct TButtonKind {
    TMsgDlgBtn button;
    const char *name;
    const char *caption;
    int modalResult;
};

// The table's order is the order buttons take in a row, and an entry's index is its slot in
// captionWidths, so both arrays hold twelve entries. Captions are translated with _ when a box is
// made.
constexpr std::array<TButtonKind, 12> ButtonKinds = {{
    {TMsgDlgBtn::Yes, "Yes", N_("&Yes"), 6},
    {TMsgDlgBtn::No, "No", N_("&No"), 7},
    {TMsgDlgBtn::OK, "OK", N_("OK"), 1},
    {TMsgDlgBtn::Cancel, "Cancel", N_("Cancel"), 2},
    {TMsgDlgBtn::Abort, "Abort", N_("&Abort"), 3},
    {TMsgDlgBtn::Retry, "Retry", N_("&Retry"), 4},
    {TMsgDlgBtn::Ignore, "Ignore", N_("&Ignore"), 5},
    {TMsgDlgBtn::All, "All", N_("&All"), 12},
    {TMsgDlgBtn::NoToAll, "NoToAll", N_("N&o to All"), 13},
    {TMsgDlgBtn::YesToAll, "YesToAll", N_("Yes to &All"), 14},
    {TMsgDlgBtn::Help, "Help", N_("&Help"), 0},
    {TMsgDlgBtn::Close, "Close", N_("&Close"), 8},
}};

// Each kind's caption is measured the first time a box shows it, and that width is kept for the
// whole run.
std::array<int, 12> captionWidths{};

// The modal result of a choice box's button, apart from those of the standard kinds.
constexpr int FirstChoiceResult = 100;

// Choice results start at 100, so choice 2 gives 102 and ChoiceOfResult(102) gives back 2.
int ChoiceResult(int choice)
{
    return FirstChoiceResult + choice;
}

int ChoiceOfResult(int result)
{
    return result - FirstChoiceResult;
}

// The heading shrinks to let its widest word fit, but no further than this.
constexpr int SmallestHeadingPoints = 6;

// value × numerator / denominator, rounded to the nearest integer.
int MulDiv(int value, int numerator, int denominator)
{
    // For example, MulDiv(10, 7, 8) computes 8.75 and returns 9.
    return int(std::lround(double(value) * numerator / denominator));
}

// Custom boxes have no title text of their own and take the application title.
QString TitleText(TMsgDlgType type)
{
    switch (type) {
        case TMsgDlgType::Warning:
            return _("Warning");
        case TMsgDlgType::Error:
            return _("Error");
        case TMsgDlgType::Information:
            return QStringLiteral("Information");
        case TMsgDlgType::Confirmation:
            return QStringLiteral("Confirmation");
        case TMsgDlgType::Custom:
            break;
    }
    return AppTitle;
}

// Returns false for Custom and leaves `icon` unset, and the caller then makes no image.
bool IconOf(TMsgDlgType type, QStyle::StandardPixmap &icon)
{
    switch (type) {
        case TMsgDlgType::Warning:
            icon = QStyle::SP_MessageBoxWarning;
            return true;
        case TMsgDlgType::Error:
            icon = QStyle::SP_MessageBoxCritical;
            return true;
        case TMsgDlgType::Information:
            icon = QStyle::SP_MessageBoxInformation;
            return true;
        case TMsgDlgType::Confirmation:
            icon = QStyle::SP_MessageBoxQuestion;
            return true;
        case TMsgDlgType::Custom:
            break;
    }
    return false;
}

// Line breaks written as a lone carriage return show as breaks too.
QString PlainLines(QString text)
{
    // CRLF pairs are replaced first, so "a\r\nb" becomes "a\nb" and not "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

QFont BoxFont(int designPoints)
{
    // A bold Tahoma font whose design point size is passed through ScaleValue.
    QFont font(QStringLiteral("Tahoma"));
    font.setBold(true);
    font.setPointSize(ScaleValue(designPoints));
    return font;
}

QLabel *NewLabel(QWidget *parent, const QString &name, const QFont &font, const QString &text)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    label->setText(text);
    // Word wrap lets heightForWidth give the height the text needs at a given width.
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    QPalette palette = label->palette();
    // The text colour is fixed to black whatever the application palette says.
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

// The part of the screen the box shows on (the main window's, else its own) that windows may take;
// empty without a screen.
QRect ScreenArea(const QWidget &box)
{
    const QWidget *main = MainForm();
    // The search falls back from the main window's screen to the box's own screen, then to the
    // primary screen.
    const QScreen *monitor = main ? main->screen() : box.screen();
    if (!monitor)
        monitor = QGuiApplication::primaryScreen();
    return monitor ? monitor->availableGeometry() : QRect();
}

// Moves the heading and the message into a scroll area at `place` (box coordinates), one under
// the other `spacing` apart, each as wide as the scroll bar leaves and as high as its text then
// needs.
void ScrollTexts(QWidget &box, QLabel &heading, QLabel *message, const QRect &place, int spacing)
{
    auto *area = new QScrollArea(&box);
    area->setObjectName(QStringLiteral("sbTexts"));
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setGeometry(place);
    // The labels get the area's width minus the vertical scroll bar, which is always shown.
    const int width = place.width() - area->verticalScrollBar()->sizeHint().width();
    auto *texts = new QWidget;
    texts->setObjectName(QStringLiteral("pnlTexts"));
    int bottom = 0;
    for (QLabel *label : {&heading, message}) {
        if (!label)
            continue;
        label->setParent(texts);
        // Spacing goes only between the labels, so the heading sits at 0 and the message at the
        // heading's height plus the spacing.
        if (bottom > 0)
            bottom += spacing;
        label->setGeometry(0, bottom, width, label->heightForWidth(width));
        bottom += label->height();
    }
    // The texts widget is exactly as high as the stacked labels, so the area scrolls over just
    // that.
    texts->resize(width, bottom);
    area->setWidget(texts);
    // The white area shows through.
    area->viewport()->setAutoFillBackground(false);
    texts->setAutoFillBackground(false);
}

// Snaps a width to the four widths a box comes in.
int SnappedWidth(int width)
{
    // A scaled width of 220 snaps to the scaled 250, and anything at or past the scaled 300
    // becomes the scaled 380.
    for (const int step : {200, 250, 300}) {
        if (width < ScaleValue(step))
            return ScaleValue(step);
    }
    return ScaleValue(380);
}

}  // namespace

TMessageDialog::TMessageDialog(QWidget *owner) : TsBaseChildForm(owner)
{
    // Frameless and on top: the box draws its own title band.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setKeyPreview(true);
}

void TMessageDialog::keyPressEvent(QKeyEvent *event)
{
    // Only a bare Esc closes the box; Esc with a modifier goes to the base form.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier)
        close();
    else
        TsBaseChildForm::keyPressEvent(event);
}

namespace {

// One button of a box, in the row's order.
struct TBoxButton {
    // Used as the button's object name.
    QString name;
    QString caption;
    int modalResult;
    // The default button also takes the focus when the box is laid out.
    bool isDefault;
    // Esc answers with it.
    bool isCancel;
    // The standard kind (its place in ButtonKinds), whose caption's width is kept; -1 for a
    // caption of the box's own.
    int kind;
};

// Lays out the whole box from the texts, type and buttons and returns it unshown; the caller owns
// it.
TMessageDialog *LayOutMessageDialog(const QString &heading, const QString &message,
                                    TMsgDlgType type, const std::vector<TBoxButton> &buttons)
{
    // This font is not const because the heading may shrink its point size below.
    QFont headingFont = BoxFont(11);
    const QFont messageFont = BoxFont(9);
    auto dialog = std::make_unique<TMessageDialog>();
    dialog->setObjectName(QStringLiteral("MessageDialog"));
    ScaleWidgets(dialog.get(), AppSystemSettings.FormScale, 100);

    const QFontMetrics metrics(dialog->font());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // cx is the average letter width, the advance of all 52 letters divided by 52, and cy is the
    // line height. The sizes below are counted in quarters of cx and eighths of cy. With cx 7 and
    // cy 16 they come to hm 14, vm 16, hs 18, vs 20, bh 28 and bs 7.
    const int cx = metrics.horizontalAdvance(letters) / 52;
    const int cy = metrics.height();
    const int hm = MulDiv(8, cx, 4);
    const int vm = MulDiv(8, cy, 8);
    const int hs = MulDiv(10, cx, 4);
    const int vs = MulDiv(10, cy, 8);
    const int bh = MulDiv(14, cy, 8);
    const int bs = MulDiv(4, cx, 4);
    // The height of the title band across the top.
    const int band = ScaleValue(25);

    // Every button shares one width: that of the widest caption plus 8, and at least 50
    // quarter-widths (88 when cx is 7).
    int buttonWidth = MulDiv(50, cx, 4);
    for (const TBoxButton &button : buttons) {
        const auto captionWidth = [&] {
            return metrics.size(Qt::TextShowMnemonic, button.caption).width() + 8;
        };
        if (button.kind < 0) {
            buttonWidth = std::max(buttonWidth, captionWidth());
            continue;
        }
        // A zero entry means the kind has not been measured yet.
        int &kept = captionWidths[size_t(button.kind)];
        if (kept == 0)
            kept = captionWidth();
        buttonWidth = std::max(buttonWidth, kept);
    }
    const int buttonCount = int(buttons.size());
    // For example, three buttons 88 wide with bs 7 make a row of 3 × 88 + 2 × 7 = 278.
    const int rowWidth = buttonCount == 0 ? 0 : buttonCount * buttonWidth + (buttonCount - 1) * bs;

    const int textWidth =
        std::max(GetTextWidth(heading, headingFont), GetTextWidth(message, messageFont));
    // A box never grows past the screen: a text too long for it scrolls inside it instead. Its
    // row of buttons shows whole, past the widest of the sizes where it needs to.
    const QRect screen = ScreenArea(*dialog);
    const int buttonsWidth = rowWidth + 2 * hm;
    // The text estimate gets 10% slack, the margins and the icon column, and is snapped to a
    // standard width. The result is then raised to fit the button row and finally capped at the
    // screen's width.
    int width = std::max(
        SnappedWidth(std::max(ScaleValue(textWidth * 1.1 + 2 * hm + 2 * hs + 52), buttonsWidth)),
        buttonsWidth);
    if (!screen.isEmpty())
        width = std::min(width, screen.width());

    QStyle::StandardPixmap iconKind;
    if (IconOf(type, iconKind)) {
        auto *image = new QLabel(dialog.get());
        image->setObjectName(QStringLiteral("Image"));
        image->setScaledContents(true);
        const int side = ScaleValue(32);
        image->setPixmap(dialog->style()->standardIcon(iconKind).pixmap(side, side));
        // The icon sits in the left margin at the top of the white area.
        image->setGeometry(hm, band + vm, side, side);
    }

    // The heading leaves the icon's column free on both sides, so it stays centred in the box.
    const int headingLeft = ScaleValue(32) + hm + hs;
    const int headingWidth = width - 2 * headingLeft;
    QLabel *headingLabel =
        NewLabel(dialog.get(), QStringLiteral("lbHeading"), headingFont, PlainLines(heading));
    headingLabel->setGeometry(headingLeft, band + vm, headingWidth,
                              headingLabel->heightForWidth(headingWidth));
    // bottom is counted from the top of the white area, just below the band.
    int bottom = headingLabel->height() + vm + vs;
    // The heading loses one point at a time until its widest word fits the heading width, stopping
    // at SmallestHeadingPoints.
    while (GetWidestWordWidth(heading, headingFont) > headingWidth &&
           headingFont.pointSize() > SmallestHeadingPoints)
        headingFont.setPointSize(headingFont.pointSize() - 1);
    headingLabel->setFont(headingFont);

    const int messageLeft = hm + hs;
    QLabel *messageLabel = nullptr;
    if (!message.isEmpty()) {
        messageLabel =
            NewLabel(dialog.get(), QStringLiteral("lbMessage"), messageFont, PlainLines(message));
        // Measured at the width it is shown at, so that no line is cut.
        const int messageWidth = width - 2 * messageLeft;
        // The message spans the box between the side margins, under the icon as well.
        const int height = messageLabel->heightForWidth(messageWidth);
        messageLabel->setGeometry(messageLeft, band + bottom, messageWidth, height);
        bottom += height + vs;
    }
    // Everything but the texts keeps its height; the texts get what is left of the screen.
    const int fixedHeight = band + vm + vs + bh + 2 * bs;
    // When the texts would make the box taller than the screen, they move into a scroll area given
    // the height that is left.
    if (!screen.isEmpty() && fixedHeight + bottom - vm - vs > screen.height()) {
        // The scroll area is at least one line high, even on a very small screen.
        const int textsHeight = std::max(cy, screen.height() - fixedHeight);
        // One column right of the icon, its scroll bar in the right margin.
        ScrollTexts(*dialog, *headingLabel, messageLabel,
                    QRect(headingLeft, band + vm, width - headingLeft - messageLeft, textsHeight),
                    vs);
        // bottom is recomputed so that the white area ends below the scroll area.
        bottom = vm + textsHeight + vs;
    }

    auto *shape = new QLabel(dialog.get());
    shape->setObjectName(QStringLiteral("aShape"));
    shape->setAutoFillBackground(true);
    QPalette white = shape->palette();
    white.setColor(QPalette::Window, Qt::white);
    shape->setPalette(white);
    // The white area is at least the scaled 60 high, which keeps the icon on it when the text is
    // short.
    bottom = std::max(ScaleValue(60), bottom);
    shape->setGeometry(0, band, width, bottom);
    // The shape is lowered so that it stays behind the icon and the texts made before it.
    shape->lower();

    // The title uses the heading font as it ended up after any shrinking, in bold.
    QFont bandFont = headingFont;
    bandFont.setBold(true);
    QLabel *title =
        NewLabel(dialog.get(), QStringLiteral("lbTopMessage"), bandFont, TitleText(type));
    title->setStyleSheet(QStringLiteral("border-bottom: 1px solid palette(dark);"));
    title->setGeometry(0, 0, width, band);

    auto *rule = new QLabel(dialog.get());
    rule->setObjectName(QStringLiteral("lbBotMessage"));
    rule->setFrameShape(QFrame::Box);
    // A rule the scaled 4 high, placed the scaled 8 above the bottom of the white area and raised
    // over the shape.
    rule->setGeometry(0, band + bottom - ScaleValue(8), width, ScaleValue(4));
    rule->raise();

    // The row is centred: in a box 380 wide a row of 278 starts at 51.
    int x = (width - rowWidth) / 2;
    for (const TBoxButton &shown : buttons) {
        auto *button = new QPushButton(shown.caption, dialog.get());
        button->setObjectName(shown.name);
        // ShowMessageBox reads this property back when the box ends with a result of 0.
        button->setProperty("ModalResult", shown.modalResult);
        TMessageDialog *box = dialog.get();
        const int result = shown.modalResult;
        // A click hands the button's result to the box.
        QObject::connect(button, &QPushButton::clicked, box,
                         [box, result] { box->setModalResult(result); });
        if (shown.isDefault) {
            button->setDefault(true);
            button->setFocus();
        }
        // The "Cancel" property marks the one button whose result stands for dismissing the box.
        if (shown.isCancel)
            button->setProperty("Cancel", true);
        button->setGeometry(x, band + bottom + bs, buttonWidth, bh);
        x += buttonWidth + bs;
    }

    // The height is the band, the white area, and the button row with bs above and below it.
    dialog->setFixedSize(width, band + bottom + bh + 2 * bs);
    // Ownership passes to the caller.
    return dialog.release();
}

}  // namespace

TMessageDialog *CreateMessageDialog(const QString &heading, const QString &message,
                                    TMsgDlgType type, TMsgDlgButtons buttons,
                                    TMsgDlgBtn defaultButton)
{
    // Esc is tied to Cancel when it is offered, else to No, else to OK.
    const TMsgDlgBtn cancel = buttons.testFlag(TMsgDlgBtn::Cancel) ? TMsgDlgBtn::Cancel
                              : buttons.testFlag(TMsgDlgBtn::No)   ? TMsgDlgBtn::No
                                                                   : TMsgDlgBtn::OK;
    std::vector<TBoxButton> shown;
    for (size_t i = 0; i < ButtonKinds.size(); ++i) {
        const TButtonKind &kind = ButtonKinds[i];
        // Buttons follow the table's order, whatever the flags, and each keeps its table index for
        // the width cache.
        if (buttons.testFlag(kind.button))
            shown.push_back({QString::fromLatin1(kind.name), _(kind.caption), kind.modalResult,
                             kind.button == defaultButton, kind.button == cancel, int(i)});
    }
    return LayOutMessageDialog(heading, message, type, shown);
}

TMessageDialog *CreateChoiceDialog(const QString &heading, const QString &message,
                                   const QStringList &choices, int defaultChoice)
{
    std::vector<TBoxButton> shown;
    for (int i = 0; i < int(choices.size()); ++i)
        shown.push_back({QStringLiteral("Choice%1").arg(i), choices[i], ChoiceResult(i),
                         i == defaultChoice, false, -1});
    return LayOutMessageDialog(heading, message, TMsgDlgType::Confirmation, shown);
}

int ShowMessageBox(const QString &heading, const QString &message, TMsgDlgType type,
                   TMsgDlgButtons buttons, bool sound)
{
    // Sounds while the box shows, and stops once it is gone.
    const TMessageBoxSound playing(type, sound);
    // The default button is OK when offered, else Yes, else Retry.
    const TMsgDlgBtn defaultButton = buttons.testFlag(TMsgDlgBtn::OK)    ? TMsgDlgBtn::OK
                                     : buttons.testFlag(TMsgDlgBtn::Yes) ? TMsgDlgBtn::Yes
                                                                         : TMsgDlgBtn::Retry;
    const std::unique_ptr<TMessageDialog> dialog(
        CreateMessageDialog(heading, message, type, buttons, defaultButton));
    dialog->setProperty("Position", QStringLiteral("poMainFormCenter"));
    // A result of 0 becomes the result of the button marked as cancel; with no such button it
    // stays 0.
    int result = dialog->showModal();
    if (result == 0) {
        for (const QPushButton *button : dialog->findChildren<QPushButton *>()) {
            if (button->property("Cancel").toBool())
                result = button->property("ModalResult").toInt();
        }
    }
    return result;
}

int TMessageDialogPresenter::show(TMsgDlgType type, const QString &heading, const QString &message,
                                  bool sound)
{
    // A confirmation gets Yes and No; every other type gets OK alone.
    const TMsgDlgButtons buttons = type == TMsgDlgType::Confirmation
                                       ? TMsgDlgButtons(TMsgDlgBtn::Yes | TMsgDlgBtn::No)
                                       : TMsgDlgButtons(TMsgDlgBtn::OK);
    return ShowMessageBox(heading, message, type, buttons, sound);
}

int TMessageDialogPresenter::choose(const QString &heading, const QString &message,
                                    const QStringList &choices, int defaultChoice)
{
    const std::unique_ptr<TMessageDialog> dialog(
        CreateChoiceDialog(heading, message, choices, defaultChoice));
    dialog->setProperty("Position", QStringLiteral("poMainFormCenter"));
    const int result = dialog->showModal();
    // 0 becomes -1, and any other result gives back the choice index, so 101 gives 1.
    return result == 0 ? -1 : ChoiceOfResult(result);
}

bool TMessageDialogPresenter::inputQuery(const QString &caption, const QString &prompt,
                                         QString &value)
{
    // No length limit, no masking and no uppercasing.
    return InputBoxDialog(value, caption, prompt, 0, false, false);
}

void CaptionStandardButtons(QMessageBox &box)
{
    // Links each QMessageBox standard button to its kind. Buttons the box lacks are skipped.
    const std::pair<QMessageBox::StandardButton, TMsgDlgBtn> kinds[] = {
        {QMessageBox::Yes, TMsgDlgBtn::Yes},
        {QMessageBox::No, TMsgDlgBtn::No},
        {QMessageBox::Ok, TMsgDlgBtn::OK},
        {QMessageBox::Cancel, TMsgDlgBtn::Cancel},
        {QMessageBox::Abort, TMsgDlgBtn::Abort},
        {QMessageBox::Retry, TMsgDlgBtn::Retry},
        {QMessageBox::Ignore, TMsgDlgBtn::Ignore},
        {QMessageBox::NoToAll, TMsgDlgBtn::NoToAll},
        {QMessageBox::YesToAll, TMsgDlgBtn::YesToAll},
        {QMessageBox::Help, TMsgDlgBtn::Help},
        {QMessageBox::Close, TMsgDlgBtn::Close}};
    for (const auto &[standard, kind] : kinds) {
        if (QAbstractButton *button = box.button(standard))
            button->setText(_(std::ranges::find(ButtonKinds, kind, &TButtonKind::button)->caption));
    }
}

}  // namespace qv
