#include "framework/widgets/dialogs/PrintDialog.h"

#include <QChildEvent>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSet>

#include <algorithm>

namespace qv {

namespace {

class StandardPrintDialog : public PrintDialogPresenter {
public:
    bool exec(QPrintDialog &dialog) override { return dialog.exec() == QDialog::Accepted; }
};

PrintDialogPresenter *presenter = nullptr;

// The page setup is a dialog of its own inside the print dialog, made when the user opens it.
bool PageSetupConfirmed(const QPrintDialog &dialog)
{
    const auto inner = dialog.findChildren<QDialog *>();
    return std::any_of(inner.begin(), inner.end(),
                       [](const QDialog *d) { return d->result() == QDialog::Accepted; });
}

// Chooses the paper and orientation in the page setup's own controls, as the user would. A page
// setup without these controls is left as it is.
void ShowPaper(QDialog &setup, const QPageLayout &paper)
{
    auto *sizes = setup.findChild<QComboBox *>(QStringLiteral("pageSizeCombo"));
    auto *units = setup.findChild<QComboBox *>(QStringLiteral("unitCombo"));
    auto *width = setup.findChild<QDoubleSpinBox *>(QStringLiteral("pageWidth"));
    auto *height = setup.findChild<QDoubleSpinBox *>(QStringLiteral("pageHeight"));
    auto *orientation = setup.findChild<QRadioButton *>(
        paper.orientation() == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                      : QStringLiteral("portrait"));
    if (!sizes || !units || !width || !height || !orientation)
        return;
    orientation->click();
    const int standard = sizes->findData(QVariant::fromValue(paper.pageSize()));
    if (standard >= 0) {
        sizes->setCurrentIndex(standard);
        return;
    }
    // The custom entry is the one without a size of its own.
    for (int custom = 0; custom < sizes->count(); ++custom) {
        if (!sizes->itemData(custom).isValid()) {
            sizes->setCurrentIndex(custom);
            const QSizeF shown =
                paper.fullRect(units->currentData().value<QPageLayout::Unit>()).size();
            width->setValue(shown.width());
            height->setValue(shown.height());
            return;
        }
    }
}

// The page setup opens on the printer's default paper whatever the printer was given; this shows
// it the paper asked for the first time each page setup opens, so that confirming it unchanged
// keeps that paper.
class PaperShownInPageSetup : public QObject {
public:
    PaperShownInPageSetup(QPrintDialog &dialog, const QPageLayout &paper) : m_paper(paper)
    {
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
        } else if (event->type() == QEvent::Show && !m_shown.contains(watched)) {
            if (auto *setup = qobject_cast<QDialog *>(watched)) {
                m_shown.insert(watched);
                ShowPaper(*setup, m_paper);
            }
        }
        return false;
    }

private:
    const QPageLayout m_paper;
    QSet<QObject *> m_shown;
};

}  // namespace

PrintDialogPresenter &CurrentPrintDialog()
{
    static StandardPrintDialog standard;
    return presenter ? *presenter : standard;
}

void SetPrintDialogPresenter(PrintDialogPresenter *replacement)
{
    presenter = replacement;
}

bool ConfirmPrint(QPrinter &printer)
{
    const QPageLayout asked = printer.pageLayout();
    const bool fullPage = printer.fullPage();
    QPrintDialog dialog(&printer);
    PaperShownInPageSetup paperShown(dialog, asked);
    if (!CurrentPrintDialog().exec(dialog))
        return false;
    if (!PageSetupConfirmed(dialog)) {
        printer.setPageSize(asked.pageSize());
        printer.setPageOrientation(asked.orientation());
        printer.setPageMargins(asked.margins(), asked.units());
    }
    printer.setFullPage(fullPage);
    return true;
}

}  // namespace qv
