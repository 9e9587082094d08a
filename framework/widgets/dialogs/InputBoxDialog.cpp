/*
 * Shows a modal dialog built from a designed form that asks for one line of text. It rescales the
 * form's geometry by the form scale, moves the edit and buttons down when the prompt wraps, and
 * fits the prompt label above the edit. When the dialog is accepted, the edited text is written
 * back into `text` and true is returned. Otherwise `text` is left as it was.
 */
#include "framework/core/Translation.h"
#include "framework/report/TextMeasure.h"
#include "framework/widgets/base/Scaling.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/dialogs/TMessageDialog.h"
#include "framework/widgets/language/FormTranslation.h"
#include "ui_InputBoxDialog.h"

#include <QDialog>
#include <QStyle>

namespace qv {

namespace {

// The designed geometry by the form scale, moved down by `down`.
void Place(QWidget *control, int down)
{
    // x, y, width and height each go through ScaleValue(1, …) separately, and only y gets the
    // shift.
    const QRect r = control->geometry();
    control->setGeometry(ScaleValue(1, r.x()), ScaleValue(1, r.y()) + down,
                         ScaleValue(1, r.width()), ScaleValue(1, r.height()));
}

void SetPointSize(QWidget *control, int points)
{
    QFont font = control->font();
    font.setPointSize(points);
    control->setFont(font);
}

}  // namespace

bool InputBoxDialog(QString &text, const QString &caption, const QString &prompt, int maxLength,
                    bool password, bool upperCase)
{
    QDialog dialog(MainForm());
    Ui::InputBoxDialog ui;
    ui.setupUi(&dialog);
    TranslateForm(&dialog, FrameworkTextDomain);
    dialog.setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(caption);
    dialog.setWindowIcon(QIcon());
    dialog.setFont(QFont(QStringLiteral("Tahoma"), 12));
    // A long prompt wraps onto a second line, which the window makes room for.
    const int extra =
        GetTextWidth(prompt, dialog.font()) > ScaleValue(1, 220) ? ScaleValue(1, 15) : 0;

    Place(ui.Shape, 0);
    // The white shape grows by the same extra height as the window, so the moved controls stay on
    // it.
    ui.Shape->resize(ui.Shape->width(), ui.Shape->height() + extra);
    QPalette white = ui.Shape->palette();
    white.setColor(QPalette::Window, Qt::white);
    ui.Shape->setPalette(white);
    // The image keeps its designed x, while its y and size are scaled. The pixmap is then drawn at
    // that scaled size.
    const QRect image = ui.Image->geometry();
    ui.Image->setGeometry(image.x(), ScaleValue(1, image.y()), ScaleValue(1, image.width()),
                          ScaleValue(1, image.height()));
    ui.Image->setPixmap(dialog.style()
                            ->standardIcon(QStyle::SP_MessageBoxQuestion)
                            .pixmap(ui.Image->width(), ui.Image->height()));
    for (QWidget *control : {static_cast<QWidget *>(ui.Edit), static_cast<QWidget *>(ui.OkButton),
                             static_cast<QWidget *>(ui.CancelButton)}) {
        Place(control, extra);
        SetPointSize(control, ScaleValue(9));
    }
    ui.EditLabel->setText(prompt);
    SetPointSize(ui.EditLabel, ScaleValue(9));
    // The label's height is measured at the edit's width, so a wrapped prompt gets both of its
    // lines. The label sits 2 pixels above the edit.
    const int labelHeight = ui.EditLabel->heightForWidth(ui.Edit->width());
    ui.EditLabel->setGeometry(ui.Edit->x(), ui.Edit->y() - labelHeight - 2, ui.Edit->width(),
                              labelHeight);

    ui.Edit->setText(text);
    // A maxLength of 0 or less keeps QLineEdit's own limit.
    if (maxLength > 0)
        ui.Edit->setMaxLength(maxLength);
    if (password)
        ui.Edit->setEchoMode(QLineEdit::Password);
    if (upperCase) {
        QObject::connect(ui.Edit, &QLineEdit::textEdited, ui.Edit, [edit = ui.Edit] {
            // setText moves the cursor to the end, so the cursor position is saved first and
            // restored after each edit is uppercased.
            const int cursor = edit->cursorPosition();
            edit->setText(edit->text().toUpper());
            edit->setCursorPosition(cursor);
        });
    }
    ui.CancelButton->setText(_("Cancel"));
    // The height grows by the same extra as the shape and the moved controls.
    dialog.setFixedSize(ScaleValue(1, 300), ScaleValue(1, 155) + extra);

    // Any result other than Accepted, such as closing the window, returns false.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    text = ui.Edit->text();
    return true;
}

}  // namespace qv
