/*
 * Runs the window that follows a backup. The constructor builds and translates the form and shows
 * the backup folder. The backup then calls afterTableOpen once per table, tableProgress for the
 * share of that table copied, and reportError for each failure, which is kept in the summary for
 * later. Until finish() clears m_running, closing the window and Esc both do nothing.
 */
#include "framework/widgets/dialogs/TdlgProgress.h"

#include "framework/core/Format.h"
#include "framework/core/Translation.h"
#include "framework/widgets/language/FormTranslation.h"
#include "ui_TdlgProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontMetricsF>

namespace qv {

TdlgProgress::TdlgProgress(QWidget *owner, const QString &backupFolder, int tableCount)
    : QDialog(owner), m_ui(std::make_unique<Ui::TdlgProgress>()), m_tableCount(tableCount + 5)
{
    m_ui->setupUi(this);
    TranslateForm(this, "Zubrintek");
    // The customize hint with only the title hint asks for a title bar without its buttons, so the
    // window offers no close box of its own.
    setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowModality(Qt::ApplicationModal);
    // A long folder shows its beginning and end, and whole in its tip.
    const QString folder = CaptionedText(_("Backup Directory"), backupFolder);
    m_ui->Label1->setToolTip(folder);
    m_ui->Label1->setText(
        QFontMetricsF(m_ui->Label1->font())
            .elidedText(folder, Qt::ElideMiddle, m_ui->Label1->contentsRect().width()));
}

TdlgProgress::~TdlgProgress() = default;

void TdlgProgress::afterTableOpen(const QString &tableName)
{
    ++m_tableNumber;
    m_ui->laAction->setText(Format(_("%s Table %s"), {_("Backing up"), tableName}));
    m_ui->lbProgress->setText(
        Format(_("Processing Table %d of %d"), {m_tableNumber, m_tableCount}));
    // This counts the table just opened as already done. For example, with 10 tables the total is
    // 15, and opening the first table gives (100 + 100) / 15 = 13 percent. std::max keeps a total
    // of zero from dividing.
    m_ui->pbPercentComplete->setValue(
        std::min(100, (m_tableNumber * 100 + 100) / std::max(1, m_tableCount)));
    m_ui->pbDetail->setValue(0);
    // The window repaints; input elsewhere is held back by its modality.
    QCoreApplication::processEvents();
}

void TdlgProgress::tableProgress(int percentDone)
{
    m_ui->pbDetail->setValue(percentDone);
    // This paints at once, without running the event loop as afterTableOpen does.
    m_ui->pbDetail->repaint();
}

void TdlgProgress::reportError(const QString &tableName, const QString &message)
{
    m_summary.addFailure(tableName, message);
}

void TdlgProgress::closeEvent(QCloseEvent *event)
{
    if (m_running)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

// Esc arrives here; while the backup runs it is swallowed.
void TdlgProgress::reject()
{
    if (!m_running)
        QDialog::reject();
}

}  // namespace qv
