#include "framework/widgets/PlainMessageBoxPresenter.h"

#include "framework/core/Translation.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace qv {

int PlainMessageBoxPresenter::show(TMsgDlgType type, const QString &heading,
                                   const QString &message, bool sound)
{
    QMessageBox box;
    box.setTextFormat(Qt::PlainText);
    box.setText(heading);
    box.setInformativeText(message);
    QFont bold = box.font();
    bold.setBold(true);
    box.setFont(bold);
    switch (type) {
    case TMsgDlgType::Warning:
        box.setIcon(QMessageBox::Warning);
        box.setWindowTitle(_("Warning"));
        break;
    case TMsgDlgType::Error:
        box.setIcon(QMessageBox::Critical);
        box.setWindowTitle(_("Error"));
        break;
    case TMsgDlgType::Information:
        box.setIcon(QMessageBox::Information);
        box.setWindowTitle(QStringLiteral("Information"));
        break;
    case TMsgDlgType::Confirmation:
        box.setIcon(QMessageBox::Question);
        box.setWindowTitle(QStringLiteral("Confirmation"));
        break;
    case TMsgDlgType::Custom:
        box.setWindowTitle(QApplication::applicationName());
        break;
    }
    if (type == TMsgDlgType::Confirmation) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    if (sound)
        QApplication::beep();
    return box.exec() == QMessageBox::Yes ? mrYes : type == TMsgDlgType::Confirmation ? mrNo : mrOk;
}

bool PlainMessageBoxPresenter::inputQuery(const QString &caption, const QString &prompt,
                                          QString &value)
{
    bool accepted = false;
    const QString answer =
        QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, value, &accepted);
    if (accepted)
        value = answer;
    return accepted;
}

}  // namespace qv
