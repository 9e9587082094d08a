/*
 * Builds and shows a busy window as soon as the object is made. Its Cancel button sets the cancel
 * flag that cancelled() reads, and the window stays open until the object is destroyed.
 */
#include "framework/widgets/update/TUpdateCheckWindow.h"

#include "framework/core/Translation.h"

namespace qv {

TUpdateCheckWindow::TUpdateCheckWindow()
    : m_window(_("Looking for a new version..."), _("Cancel"), 0, 0)
{
    m_window.setObjectName(QStringLiteral("dlgUpdateCheck"));
    m_window.setWindowTitle(_("Zubrintek Internet Update"));
    m_window.setWindowModality(Qt::ApplicationModal);
    // Without these two settings the dialog could reset or hide itself before the object ends.
    m_window.setAutoReset(false);
    m_window.setAutoClose(false);
    QObject::connect(&m_window, &QProgressDialog::canceled, &m_cancel,
                     &UpdateRequestCancel::cancel);
    m_window.show();
}

}  // namespace qv
