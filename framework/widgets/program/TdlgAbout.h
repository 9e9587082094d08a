#pragma once

#include "framework/widgets/windows/TsBaseChildForm.h"

#include <memory>

namespace Ui {
class TdlgAbout;
}

namespace qv {

// The about box: the splash picture with the program's name, version, build and file version,
// the year, the business name and the rights notice, and OK.
class TdlgAbout : public TsBaseChildForm {
    Q_OBJECT
public:
    explicit TdlgAbout(QWidget *owner = nullptr);
    ~TdlgAbout() override;

    void fill(const QString &programName, const QString &programType, const QString &year);

protected:
    void afterCreate() override;

private:
    std::unique_ptr<Ui::TdlgAbout> m_ui;
};

// Shows the about box modally, centred on the main window, and frees it.
void ShowAboutBox(const QString &programName, const QString &programType, const QString &year);

}  // namespace qv
