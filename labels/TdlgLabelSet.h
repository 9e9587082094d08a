#pragma once

#include "framework/widgets/windows/TsBaseChildForm.h"
#include "labels/LabelTemplate.h"

#include <memory>

class QButtonGroup;

namespace Ui {
class TdlgLabelSet;
}

namespace qv {

struct TLabelStock;

// The Template command's dialog: one of the label stocks (only an entry of the list), the number
// of text rows and whether a barcode or an image takes the rows' right-hand side.
class TdlgLabelSet : public TsBaseChildForm {
    Q_OBJECT
public:
    explicit TdlgLabelSet(QWidget *owner = nullptr);
    ~TdlgLabelSet() override;

    const TLabelStock &selectedStock() const;
    TTemplateRows rowsChoice() const;
    TTemplateInclude includeChoice() const;

private:
    std::unique_ptr<Ui::TdlgLabelSet> m_ui;
    QButtonGroup *m_rows;
    QButtonGroup *m_include;
};

// Asks for the stock of a new format. The result is the dialog's modal result: 1 for OK, 2 for
// Cancel, also when the window was closed otherwise. The choices are set whatever the result.
int SelectLabelStock(TTemplateRows &rows, TTemplateInclude &include, TLabelStock &stock);

}  // namespace qv
