/*
 * Builds the about box from its designer form, styled to lie over the splash picture, and fills it
 * through the routines shared with the splash window. ShowAboutBox creates the box on the main
 * window, fills it and shows it modally; the box is freed when showModal returns.
 */
#include "framework/widgets/program/TdlgAbout.h"

#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/core/Version.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/program/SplashLook.h"
#include "ui_TdlgAbout.h"

namespace qv {

namespace {

constexpr int ModalOk = 1;
constexpr int EmptyBuildVersionWidth = 210;

}  // namespace

TdlgAbout::TdlgAbout(QWidget *owner)
    : TsBaseChildForm(owner), m_ui(std::make_unique<Ui::TdlgAbout>())
{
    m_ui->setupUi(this);
    // Set in the constructor, so fill later fits the name in the display face.
    SetDisplayFont(*m_ui->lbProgramName, 36);
    SetDisplayFont(*m_ui->lbYear, 16);
    // White text on no background, so every label reads over the picture.
    for (QLabel *label : findChildren<QLabel *>())
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // OK ends the box through the modal result; nothing else here sets one.
    connect(m_ui->btnOk, &QPushButton::clicked, this, [this] { setModalResult(ModalOk); });
}

TdlgAbout::~TdlgAbout() = default;

void TdlgAbout::afterCreate()
{
    TsBaseChildForm::afterCreate();
    // The picture is set after the base form's own after-create steps.
    m_ui->imgSplash->setPixmap(SplashPicture());
}

void TdlgAbout::fill(const QString &programName, const QString &programType, const QString &year)
{
    Ui::TdlgAbout &ui = *m_ui;
    ui.lbZubrintek->setText(QStringLiteral("Zubrintek"));
    FitProgramName(*ui.lbProgramName, programName);
    ui.lbCompany->setText(AppSystemSettings.CompanyName);
    SetVersionTexts(*ui.lbVersion, *ui.lbBuild, EmptyBuildVersionWidth);
    ui.lbYear->setText(year);
    ui.lbSystemVersion->setText(GetFileVersionText(QString()));
    ui.lbRights->setText(_("Copyright © 2022 Zubrintek. All rights reserved."));
    ui.lbProgramType->setText(programType);
}

void ShowAboutBox(const QString &programName, const QString &programType, const QString &year)
{
    const std::unique_ptr<TdlgAbout> box(CreateForm<TdlgAbout>(MainForm()));
    box->fill(programName, programType, year);
    box->showModal();
}

}  // namespace qv
