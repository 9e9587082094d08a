#pragma once

#include "framework/db/VerifyProgress.h"
#include "framework/widgets/windows/TsBaseChildForm.h"

#include <memory>

namespace Ui {
class TfrmSplash;
}

namespace qv {

class TStatusBar;
class TTable;

// The window shown while the program starts: the picture with the program name, version, build
// and year, and a progress line the data verification writes into. Once start-up has got through,
// the same window becomes the login, with OK and Cancel and the business name in its status bar.
// Borderless, with a taskbar entry of its own since no other window of the program is shown yet.
class TfrmSplash : public TsBaseChildForm, public VerifyProgress {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget *owner = nullptr);
    ~TfrmSplash() override;

    // Fills the texts and shows the window (not modal), painted at once.
    void showSplash(const QString &programName, const QString &programType, const QString &year);
    void setText(const QString &text) override;
    // Shows the window modally as the login; the modal result (1 OK, 2 Cancel). With a table of
    // users (a "UserName" and a "Password" field, its index keyed by the user name) the user is
    // picked and the password checked; encrypted: the stored passwords are scrambled.
    int login(TTable *userTable, bool encrypted);

protected:
    void afterCreate() override;

private:
    void btnOKClick();
    // The typed password against the current user's.
    bool verifyPassword();
    // The user row whose name is exactly the text; false when there is none.
    bool locateUser(const QString &name);
    void fillUserNames();

    // A new height keeps the status bar at the bottom and the window centred on the screen.
    void setFormHeight(int designHeight);

    std::unique_ptr<Ui::TfrmSplash> m_ui;
    TStatusBar *m_statusBar = nullptr;
    TTable *m_userTable = nullptr;
    bool m_encrypted = false;
};

// The one splash window, from ShowSplash until FreeSplash.
extern TfrmSplash *frmSplash;

// Creates, fills and shows the splash window (not modal), painted at once.
void ShowSplash(const QString &programName, const QString &programType, const QString &year);
// The login over the splash window: OK (1) lets start-up go on. Without a splash window it is
// Cancel (2).
int Login(TTable *userTable = nullptr, bool encrypted = false);
void FreeSplash();

}  // namespace qv
