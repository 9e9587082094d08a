#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include <functional>
#include <optional>

#include "framework/widgets/dialogs/PrintDialog.h"

namespace qv::test {

// Answers the real print dialog as the test says, through its own copies box; nullopt copies
// leave the dialog's value.
class ScriptedPrintDialog : public PrintDialogPresenter {
public:
    ScriptedPrintDialog() { SetPrintDialogPresenter(this); }
    ~ScriptedPrintDialog() override { SetPrintDialogPresenter(nullptr); }

    bool exec(QPrintDialog &dialog) override
    {
        ++shown;
        offeredPrinter = dialog.printer()->printerName();
        dialog.show();
        auto *copiesBox = dialog.findChild<QSpinBox *>(QStringLiteral("copies"));
        if (!copiesBox)
            ADD_FAILURE() << "the print dialog has no copies box";
        else {
            copiesShown = copiesBox->value();
            if (copies)
                copiesBox->setValue(*copies);
        }
        if (pageSetup)
            answerPageSetup(dialog);
        if (accept)
            dialog.accept();
        else
            dialog.reject();
        if (!outputFile.isEmpty())
            dialog.printer()->setOutputFileName(outputFile);
        return dialog.result() == QDialog::Accepted;
    }

    // Opens the dialog's page setup, lets pageSetup change it and confirms it.
    void answerPageSetup(QPrintDialog &dialog)
    {
        auto *open = dialog.findChild<QPushButton *>(QStringLiteral("properties"));
        if (!open) {
            ADD_FAILURE() << "the print dialog has no page setup button";
            return;
        }
        QTimer::singleShot(0, &dialog, [this] {
            auto *setup = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!setup) {
                ADD_FAILURE() << "the page setup did not open";
                return;
            }
            pageSetup(*setup);
            setup->accept();
        });
        open->click();
    }

    bool accept = true;
    std::function<void(QDialog &)> pageSetup;
    std::optional<int> copies;
    QString outputFile;  // the user prints to this file instead
    int shown = 0;
    int copiesShown = 0;
    QString offeredPrinter;
};

}  // namespace qv::test
