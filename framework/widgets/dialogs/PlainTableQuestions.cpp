/*
 * Maps the answer from a standard question box with three buttons to a TableQuestions answer. The
 * Escape button counts as No, and any result other than Yes or Yes to All also gives No.
 */
#include "framework/widgets/dialogs/PlainTableQuestions.h"

#include "framework/widgets/dialogs/TMessageDialog.h"

#include <QMessageBox>

namespace qv {

TableQuestions::Answer PlainTableQuestions::ask(const QString &instruction, const QString &text)
{
    QMessageBox box;
    box.setIcon(QMessageBox::Question);
    box.setTextFormat(Qt::PlainText);
    box.setText(instruction);
    box.setInformativeText(text);
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::YesToAll);
    // Gives the standard buttons the application's translated captions before the box shows.
    CaptionStandardButtons(box);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    switch (box.exec()) {
        case QMessageBox::Yes:
            return Answer::Yes;
        case QMessageBox::YesToAll:
            return Answer::YesToAll;
        default:
            return Answer::No;
    }
}

}  // namespace qv
