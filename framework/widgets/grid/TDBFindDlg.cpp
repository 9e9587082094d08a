/*
 * Implements the find dialog, with findNext driving search and search driving scan. search wraps
 * one scan in a SearchScope and sets m_searching, stepping past the previous hit first. scan walks
 * the records and their fields and pumps events between fields, so done() and ownerClosing() can
 * set flags that stopRequested reads on the next field. Only after the scan, with controls
 * restored, does search post the close the owner asked for. findNext alone offers to wrap to the
 * first record.
 */
#include "framework/widgets/grid/TDBFindDlg.h"

#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"
#include "framework/db/DataSet.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/services/AppExceptionHandler.h"
#include "framework/widgets/services/TApplication.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>

namespace qv {

namespace {

// Kept as English text; showEvent passes it through _() so the caption appears in the current
// language.
constexpr const char *PlainCaption = N_("Find");

// Keeps the grid and the window's per-record work away from the records a search visits, and
// gives both back however the search ends.
class SearchScope {
public:
    // The AfterScroll handler is moved out and then set to null explicitly, so no per-record work
    // runs while scanning; the destructor gives it back and re-enables controls.
    explicit SearchScope(TDataSet &dataSet)
        : m_dataSet(&dataSet), m_afterScroll(std::move(dataSet.AfterScroll))
    {
        dataSet.AfterScroll = nullptr;
        dataSet.disableControls();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~SearchScope()
    {
        QApplication::restoreOverrideCursor();
        // The QPointer is null when the dataset was destroyed during the scan's event processing;
        // only the cursor can be restored then.
        if (!m_dataSet)
            return;
        m_dataSet->AfterScroll = std::move(m_afterScroll);
        // The controls read the records again, which can fail; a destructor must not throw.
        try {
            m_dataSet->enableControls();
        } catch (...) {
            HandleAppException(std::current_exception());
        }
    }
    SearchScope(const SearchScope &) = delete;
    SearchScope &operator=(const SearchScope &) = delete;

private:
    // A QPointer so that deletion of the dataset while events are pumped is noticed instead of
    // leaving a dangling pointer.
    QPointer<TDataSet> m_dataSet;
    std::function<void(TDataSet &)> m_afterScroll;
};

}  // namespace

TDBFindDlg::TDBFindDlg(QWidget *owner)
    : QDialog(owner),
      m_owner(owner),
      m_findAction(new QAction(this)),
      m_textEdit(new QLineEdit(this)),
      m_upButton(new QRadioButton(QString::fromUtf8(N_("&Up")), this)),
      m_downButton(new QRadioButton(QString::fromUtf8(N_("&Down")), this))
{
    // The texts stay English as designed: the owner window's translation shows them in the
    // language chosen, and again after every switch.
    setModal(false);
    setWindowTitle(QString::fromUtf8(PlainCaption));

    m_downButton->setChecked(true);
    auto *direction = new QGroupBox(QString::fromUtf8(N_("Direction")), this);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_upButton);
    directionLayout->addWidget(m_downButton);

    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    QPushButton *findButton =
        buttons->addButton(QString::fromUtf8(N_("&Find Next")), QDialogButtonBox::ActionRole);
    findButton->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(findButton, &QPushButton::clicked, this, &TDBFindDlg::findNext);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *label = new QLabel(QString::fromUtf8(N_("Fi&nd what:")), this);
    label->setBuddy(m_textEdit);
    auto *layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(m_textEdit, 0, 1);
    layout->addWidget(direction, 1, 1);
    layout->addWidget(buttons, 0, 2, 2, 1);

    m_findAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    // The shortcut is ignored while no dataset is set or it is closed.
    connect(m_findAction, &QAction::triggered, this, [this] {
        if (m_dataSet && m_dataSet->active())
            execute();
    });
    if (m_owner)
        m_owner->addAction(m_findAction);
}

QString TDBFindDlg::findText() const
{
    return m_textEdit->text();
}

void TDBFindDlg::setFindText(const QString &text)
{
    m_textEdit->setText(text);
}

bool TDBFindDlg::down() const
{
    return m_downButton->isChecked();
}

void TDBFindDlg::setDown(bool down)
{
    (down ? m_downButton : m_upButton)->setChecked(true);
}

void TDBFindDlg::execute()
{
    show();
    raise();
    activateWindow();
}

void TDBFindDlg::done(int result)
{
    QDialog::done(result);
    // Set after closing so a scan still running sees stopRequested on its next field and returns
    // Stopped.
    m_abortProcess = true;
}

void TDBFindDlg::showEvent(QShowEvent *event)
{
    // Rebuilt at each show so that a changed description or language appears.
    setWindowTitle(m_tableDescription.isEmpty() ? _(PlainCaption)
                                                : Format(_("Find in %s"), {m_tableDescription}));
    QDialog::showEvent(event);
}

void TDBFindDlg::findNext()
{
    const QString text = findText();
    // A findNext reached through processEvents during a scan sees m_searching and returns at once.
    // The loop repeats only after the user agrees to wrap.
    while (!m_searching) {
        if (!m_dataSet || !m_dataSet->active() || m_dataSet->fieldCount() == 0 ||
            m_dataSet->isEmpty())
            return;
        // Only a downward pass off the last record (AtEnd) leads to the wrap question; a hit, an
        // upward NotFound, or a stop ends here.
        if (search(text) != TSearchEnd::AtEnd || m_parentIsClosing)
            return;
        // Cleared before first() so the next search tests the first record itself instead of
        // stepping past it.
        m_found = false;
        m_dataSet->first();
        const QString question = Format(
            _("Text \"%s\" is not Found, \nwould you like to continue from first record"), {text});
        if (ShowConfirmBox(QString(), question, false) != mrYes)
            return;
    }
}

TDBFindDlg::TSearchEnd TDBFindDlg::search(const QString &text)
{
    TDataSet &dataSet = *m_dataSet;
    // A search starting past the last record begins again at the first.
    if (dataSet.eof()) {
        dataSet.first();
        m_found = false;
    }
    // A dialog closed after the last search must not stop this one.
    m_abortProcess = false;
    TSearchEnd end = TSearchEnd::Stopped;
    {
        // A failing move (a refused post of the record left) must not leave the owner unable to
        // close.
        const QScopedValueRollback searching(m_searching, true);
        const SearchScope scope(dataSet);
        const bool forward = down();
        // A true m_found means the current record was the last hit, so the search steps off it.
        // For example, with a hit on record 5, the next Find Next starts at record 6.
        if (m_found)
            forward ? dataSet.next() : dataSet.prior();
        m_found = false;
        // Uppercased once here; scan uppercases each field and compares with contains().
        end = scan(dataSet, forward, text.toUpper());
    }
    // Checked after the scope has closed, so the handler and controls are back before the owner is
    // told to close.
    if (m_parentIsClosing || !m_dataSet) {
        // The owner may refuse the close again; the next search must not stop on this one.
        m_parentIsClosing = false;
        PostAppMessage(m_owner, WM_CLOSEFORM);
        return TSearchEnd::Stopped;
    }
    if (AfterFind)
        AfterFind(*this);
    return end;
}

TDBFindDlg::TSearchEnd TDBFindDlg::scan(TDataSet &dataSet, bool forward, const QString &upperText)
{
    while (forward ? !dataSet.eof() : !dataSet.bof()) {
        const int fields = dataSet.fieldCount();
        for (int i = 0; i < fields; ++i) {
            // The user can close the dialog or the window meanwhile; the dataset may go with it.
            QCoreApplication::processEvents();
            if (stopRequested())
                return TSearchEnd::Stopped;
            // The count is read again from m_dataSet because fields may change while events run;
            // stopRequested has just confirmed m_dataSet is still set.
            if (i < m_dataSet->fieldCount() &&
                m_dataSet->field(i).asString().toUpper().contains(upperText)) {
                m_found = true;
                if (m_autoEdit)
                    dataSet.edit();
                return TSearchEnd::Found;
            }
        }
        forward ? dataSet.next() : dataSet.prior();
    }
    // Running off the end gives AtEnd going down and NotFound going up, which findNext uses to
    // decide whether to offer the wrap.
    return forward ? TSearchEnd::AtEnd : TSearchEnd::NotFound;
}

bool TDBFindDlg::stopRequested() const
{
    // A dataset that is closed or destroyed also ends the scan.
    return m_abortProcess || m_parentIsClosing || !m_dataSet || !m_dataSet->active();
}

}  // namespace qv
