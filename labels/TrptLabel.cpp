/*
 * Fills the report-limits form from its generated UI and maps its View, Print and Cancel buttons
 * to modal results. The caller sets the sort names and caption before showing it, then reads the
 * sort index and range texts after it closes.
 */
#include "labels/TrptLabel.h"

#include "ui_TrptLabel.h"

namespace qv {

TrptLabel::TrptLabel(QWidget *owner)
    : TsBaseChildForm(owner), m_ui(std::make_unique<Ui::TrptLabel>())
{
    // setupUi creates the widgets that m_ui points to, so it must run before any of them is
    // touched.
    m_ui->setupUi(this);
    m_ui->edStart->clear();
    m_ui->edEnd->setText(QStringLiteral("99999"));
    connect(m_ui->btnView, &QPushButton::clicked, this, [this] { setModalResult(ViewResult); });
    connect(m_ui->btnPrint, &QPushButton::clicked, this, [this] { setModalResult(PrintResult); });
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { setModalResult(CancelResult); });
}

TrptLabel::~TrptLabel() = default;

void TrptLabel::setSortOrders(const QStringList &names)
{
    m_ui->edSortOrder->clear();
    m_ui->edSortOrder->addItems(names);
    // An empty list selects -1, which makes sortIndex return -1.
    m_ui->edSortOrder->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

void TrptLabel::setLimitsCaption(const QString &caption)
{
    m_ui->grpReportLimits->setTitle(caption);
}

int TrptLabel::sortIndex() const
{
    return m_ui->edSortOrder->currentIndex();
}

QString TrptLabel::startText() const
{
    return m_ui->edStart->text();
}

QString TrptLabel::endText() const
{
    return m_ui->edEnd->text();
}

}  // namespace qv
