/*
 * Runs the start-up window in two phases on one form. showSplash sizes it to the picture height
 * and paints the program texts, and setText writes the verification progress into it. login later
 * reuses the same form as a modal login: it shows the hidden buttons and, when needed, the user
 * and password fields, and grows the window. The free functions keep a single instance in
 * frmSplash, replacing any earlier one in ShowSplash and deleting it in FreeSplash. login keeps
 * the user table and its encrypted flag in members, so that the OK handler can find the typed
 * user's row, compare its password and write the name into AppSystemSettings.Username.
 */
#include "framework/widgets/program/TfrmSplash.h"

#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/Field.h"
#include "framework/db/Table.h"
#include "framework/widgets/base/Scaling.h"
#include "framework/widgets/controls/TKeyboardStatePanel.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/program/AppMessageRelay.h"
#include "framework/widgets/program/SplashLook.h"
#include "ui_TfrmSplash.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QScreen>

namespace qv {

TfrmSplash *frmSplash = nullptr;

namespace {

// Design heights: the picture and its texts only; with OK and Cancel.
constexpr int SplashHeight = 340;
// LoginHeight is used when the user fields stay hidden and UserLoginHeight when they are shown;
// setFormHeight scales either through ScaleValue.
constexpr int LoginHeight = 400;
constexpr int UserLoginHeight = 450;
constexpr int EmptyBuildVersionWidth = 209;
// The year sits higher when no program type is shown above it.
constexpr int YearTopWithoutType = 30;
// The status bar's panels: the lock keys, then the business name.
constexpr int BusinessNamePanel = 1;

// Light text on the picture; the version stands out of it.
void StyleLabels(Ui::TfrmSplash &ui)
{
    for (QLabel *label : {ui.lbProgramName, ui.lbVersion, ui.lbBuild, ui.lbYear, ui.lbProgramType,
                          ui.lbProgress, ui.lbUserName, ui.lbPassword})
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // A zero blur with a one-pixel offset gives a hard, half-transparent dark copy of the text
    // behind the version.
    auto *raised = new QGraphicsDropShadowEffect(ui.lbVersion);
    raised->setBlurRadius(0);
    raised->setOffset(1, 1);
    raised->setColor(QColor(0, 0, 0, 160));
    ui.lbVersion->setGraphicsEffect(raised);
    QFont bold = ui.lbProgress->font();
    bold.setBold(true);
    ui.lbProgress->setFont(bold);
}

// The user name field is "UserName" in one table and "Username" in another.
TField &UserNameField(TTable &users)
{
    return users.fieldByName(QStringLiteral("UserName"));
}

// One user who needs no password is simply logged in.
bool OnlyUserHasNoPassword(TTable &users)
{
    // Any count other than one, an empty table included, asks for the user. When the count is one,
    // first() leaves the cursor on that row for the Password read.
    if (users.recordCount() != 1)
        return false;
    users.first();
    return users.fieldByName(QStringLiteral("Password")).asString().isEmpty();
}

}  // namespace

TfrmSplash::TfrmSplash(QWidget *owner)
    : TsBaseChildForm(owner), m_ui(std::make_unique<Ui::TfrmSplash>())
{
    m_ui->setupUi(this);
    SetDisplayFont(*m_ui->lbProgramName, 36);
    SetDisplayFont(*m_ui->lbYear, 16);
    StyleLabels(*m_ui);
    connect(m_ui->btnOK, &QPushButton::clicked, this, &TfrmSplash::btnOKClick);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { setModalResult(mrCancel); });
}

TfrmSplash::~TfrmSplash() = default;

void TfrmSplash::afterCreate()
{
    TsBaseChildForm::afterCreate();
    m_ui->imgSplash->setPixmap(SplashPicture());
    // The password edit takes the user combo's height so that the two rows look alike.
    m_ui->edPassword->setFixedHeight(m_ui->edUserName->height());
    // The login controls stay hidden while the window is only a splash; login shows the buttons
    // and, when needed, the user fields.
    for (QWidget *hidden :
         std::initializer_list<QWidget *>{m_ui->btnOK, m_ui->btnCancel, m_ui->lbUserName,
                                          m_ui->edUserName, m_ui->lbPassword, m_ui->edPassword})
        hidden->hide();
    m_statusBar = new TStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("dxStatusBar1"));
    m_statusBar->setFixedHeight(ScaleValue(22));
    auto *keyboard = new TKeyboardStatePanel;
    // Wide enough for the names of the lock keys in the user's language, and the panel's frame.
    const int keyboardPanel = m_statusBar->addPanel(keyboard->sizeHint().width() + 4);
    auto *keys = new QHBoxLayout(m_statusBar->panel(keyboardPanel));
    keys->setContentsMargins(0, 0, 0, 0);
    keys->addWidget(keyboard);
    // This second panel is index 1, as BusinessNamePanel expects; it takes the remaining width and
    // shows the business name centred.
    m_statusBar->stretchPanel(m_statusBar->addPanel(0, Qt::AlignCenter));
    m_statusBar->hide();
    // The year and program type line up with the right edge of the build.
    for (QLabel *label : {m_ui->lbYear, m_ui->lbProgramType})
        label->move(m_ui->lbBuild->x() + m_ui->lbBuild->width() - label->width(), label->y());
}

void TfrmSplash::setText(const QString &text)
{
    m_ui->lbProgress->setText(text);
    // repaint paints the label at once rather than waiting for the event loop, so each progress
    // text shows as soon as it is set.
    m_ui->lbProgress->repaint();
}

void TfrmSplash::setFormHeight(int designHeight)
{
    resize(width(), ScaleValue(designHeight));
    // The status bar has no layout to move it, so it is placed by hand along the new bottom edge.
    m_statusBar->setGeometry(0, height() - m_statusBar->height(), width(), m_statusBar->height());
    // Centres the window on the screen's available area; without a screen it keeps its place.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSplash::showSplash(const QString &programName, const QString &programType,
                            const QString &year)
{
    setFormHeight(SplashHeight);
    Ui::TfrmSplash &ui = *m_ui;
    ui.lbProgress->clear();
    FitProgramName(*ui.lbProgramName, programName);
    SetVersionTexts(*ui.lbVersion, *ui.lbBuild, EmptyBuildVersionWidth);
    ui.lbYear->setText(year);
    ui.lbProgramType->setText(programType);
    // Without a program type the year moves up to the scaled YearTopWithoutType.
    if (programType.isEmpty())
        ui.lbYear->move(ui.lbYear->x(), ScaleValue(YearTopWithoutType));
    show();
    repaint();
}

void TfrmSplash::fillUserNames()
{
    m_ui->edUserName->clear();
    // The loop leaves the cursor past the last row, so the caller must reposition the table
    // afterwards.
    for (m_userTable->first(); !m_userTable->eof(); m_userTable->next())
        m_ui->edUserName->addItem(UserNameField(*m_userTable).asString());
}

int TfrmSplash::login(TTable *userTable, bool encrypted)
{
    hide();
    // The window system's last word on the shown splash (its geometry) comes in first, so that
    // it does not undo the login's height.
    QApplication::processEvents();
    m_ui->btnOK->show();
    m_ui->btnCancel->show();
    m_userTable = userTable;
    m_encrypted = encrypted;
    // userName is a reference into the settings, so each assignment below changes
    // AppSystemSettings.Username even before OK is pressed.
    QString &userName = AppSystemSettings.Username;
    bool askForUser = false;
    if (userTable) {
        const QString administrator = QStringLiteral("Administrator");
        // The fallback order is the settings' user, then Administrator, then the first row; with
        // an empty table the name stays as it was. For example, if the settings name a user
        // missing from the table but Administrator exists, the name becomes Administrator.
        if (!userTable->findKey({userName})) {
            if (userTable->findKey({administrator})) {
                userName = administrator;
            } else if (userTable->recordCount() > 0) {
                userTable->first();
                userName = UserNameField(*userTable).asString();
            }
        }
        // The user and password fields are skipped only when the table holds a single user with an
        // empty password; OK then gets the focus.
        askForUser = !OnlyUserHasNoPassword(*userTable);
        fillUserNames();
        // OnlyUserHasNoPassword and fillUserNames moved the cursor, so it is put back on the
        // chosen user's row.
        userTable->findKey({userName});
    }
    m_ui->edUserName->setCurrentText(userName);
    m_statusBar->setPanelText(BusinessNamePanel, AppSystemSettings.CompanyName);
    m_statusBar->show();
    for (QWidget *field : std::initializer_list<QWidget *>{m_ui->lbUserName, m_ui->edUserName,
                                                           m_ui->lbPassword, m_ui->edPassword})
        field->setVisible(askForUser);
    setFormHeight(askForUser ? UserLoginHeight : LoginHeight);
    QApplication::processEvents();
    if (askForUser)
        m_ui->edPassword->setFocus();
    else
        m_ui->btnOK->setFocus();
    // Blocks until btnOKClick or Cancel sets the modal result.
    return showModal();
}

bool TfrmSplash::locateUser(const QString &name)
{
    // The comparison is an exact QString equality. On a match the cursor stays on that row, which
    // verifyPassword then reads; on no match it ends at eof.
    for (m_userTable->first(); !m_userTable->eof(); m_userTable->next()) {
        if (UserNameField(*m_userTable).asString() == name)
            return true;
    }
    return false;
}

bool TfrmSplash::verifyPassword()
{
    // Reads the current row, so locateUser must have positioned the table first.
    QString stored = m_userTable->fieldByName(QStringLiteral("Password")).asString();
    // Scrambled: each character code raised by 128, within 16 bits.
    if (m_encrypted) {
        // Each code is lowered by 128 and wraps within 16 bits; for example, a stored code of 225
        // becomes 97 before the comparison.
        for (QChar &character : stored) character = QChar(char16_t(character.unicode() - 128));
    }
    // An empty entry matches an empty stored password, which is how the single password-less user
    // passes with the fields hidden.
    return m_ui->edPassword->text() == stored;
}

void TfrmSplash::btnOKClick()
{
    try {
        // Without a table of users the user stays who the settings say.
        const QString name =
            m_userTable ? m_ui->edUserName->currentText() : AppSystemSettings.Username;
        if (m_userTable) {
            // Each failure returns without a modal result, so the login stays open for another
            // try.
            if (!locateUser(name)) {
                ShowInfoBox(_("Please try again."), name + QStringLiteral("\r\n") + _("Not found."),
                            false);
                m_ui->edUserName->setFocus();
                return;
            }
            if (!verifyPassword()) {
                ShowInfoBox(
                    name,
                    _("Password is not correct.") + QStringLiteral("\r\n") + _("Please try again."),
                    false);
                m_ui->edPassword->setFocus();
                return;
            }
        }
        AppSystemSettings.Username = name;
        // Puts the table back on the logged-in user's row through its key.
        if (m_userTable)
            m_userTable->findKey({name});
        // The relay describes this copy by its user, who may have changed.
        UpdateRelayDescription();
        setModalResult(mrOk);
    } catch (const std::exception &error) {
        ShowErrorBox(QString::fromUtf8(error.what()), QString(), false);
        setModalResult(mrCancel);
    }
}

void ShowSplash(const QString &programName, const QString &programType, const QString &year)
{
    // Any earlier window is deleted first, so frmSplash points to at most one.
    FreeSplash();
    frmSplash = CreateForm<TfrmSplash>();
    frmSplash->showSplash(programName, programType, year);
}

int Login(TTable *userTable, bool encrypted)
{
    return frmSplash ? frmSplash->login(userTable, encrypted) : mrCancel;
}

void FreeSplash()
{
    // Deleting a null pointer does nothing, so a second call, or a call without a splash, is
    // harmless.
    delete frmSplash;
    frmSplash = nullptr;
}

}  // namespace qv
