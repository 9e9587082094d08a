/*
 * Builds the dialog that picks a label stock, a number of text rows and what fills the rows' right
 * side. The stock box is filled from LabelStocks in its order, so its current index is also the
 * stock's position in that list. Each radio group's checked id is cast straight to its enum.
 * SelectLabelStock runs the dialog modally, then reads all three choices before the dialog is
 * deleted.
 */
#include "labels/TdlgLabelSet.h"

#include "framework/widgets/controls/RadioGroup.h"
#include "framework/widgets/language/FormTranslation.h"
#include "labels/LabelStocks.h"
#include "ui_TdlgLabelSet.h"

#include <QButtonGroup>

namespace qv {

namespace {

constexpr int ModalOk = 1;
constexpr int ModalCancel = 2;

}  // namespace

TdlgLabelSet::TdlgLabelSet(QWidget *owner)
    : TsBaseChildForm(owner), m_ui(std::make_unique<Ui::TdlgLabelSet>())
{
    m_ui->setupUi(this);
    m_rows = RadioGroup(this, {m_ui->edTwoRows, m_ui->edThreeRows, m_ui->edFourRows});
    m_include =
        RadioGroup(this, {m_ui->edIncludeNone, m_ui->edIncludeBarcode, m_ui->edIncludeImage});
    m_ui->edLabelType->clear();
    for (const TLabelStock &stock : LabelStocks())
        m_ui->edLabelType->addItem(QString::fromUtf8(stock.name));
    // Starting on the first entry keeps the index a valid position into LabelStocks for
    // selectedStock.
    m_ui->edLabelType->setCurrentIndex(0);
    // Stocks go by their makers' names and numbers in every language.
    SetTranslationIgnored(m_ui->edLabelType);
    connect(m_ui->btnOk, &QPushButton::clicked, this, [this] { setModalResult(ModalOk); });
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { setModalResult(ModalCancel); });
}

TdlgLabelSet::~TdlgLabelSet() = default;

const TLabelStock &TdlgLabelSet::selectedStock() const
{
    // The box takes no typed text, so one of its entries is always selected.
    return LabelStocks()[size_t(m_ui->edLabelType->currentIndex())];
}

TTemplateRows TdlgLabelSet::rowsChoice() const
{
    return TTemplateRows(m_rows->checkedId());
}

TTemplateInclude TdlgLabelSet::includeChoice() const
{
    return TTemplateInclude(m_include->checkedId());
}

int SelectLabelStock(TTemplateRows &rows, TTemplateInclude &include, TLabelStock &stock)
{
    // The dialog is deleted on return, so every choice is copied out before that.
    const std::unique_ptr<TdlgLabelSet> dialog(CreateForm<TdlgLabelSet>());
    const int result = dialog->showModal();
    rows = dialog->rowsChoice();
    include = dialog->includeChoice();
    stock = dialog->selectedStock();
    return result == ModalOk ? ModalOk : ModalCancel;
}

}  // namespace qv
