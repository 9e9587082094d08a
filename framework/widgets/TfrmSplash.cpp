#include "framework/widgets/TfrmSplash.h"

#include "framework/core/SystemSettings.h"
#include "framework/widgets/Scaling.h"
#include "framework/widgets/SplashLook.h"
#include "framework/widgets/TStatusBar.h"
#include "ui_TfrmSplash.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QScreen>

namespace qv {

TfrmSplash *frmSplash = nullptr;

namespace {

constexpr int ModalOk = 1;
constexpr int ModalCancel = 2;

// Design heights: the picture and its texts only; with OK and Cancel.
constexpr int SplashHeight = 340;
constexpr int LoginHeight = 400;
constexpr int EmptyBuildVersionWidth = 209;
// The year sits higher when no program type is shown above it.
constexpr int YearTopWithoutType = 30;

// Light text on the picture; the version stands out of it.
void StyleLabels(Ui::TfrmSplash &ui)
{
    for (QLabel *label :
         {ui.lbProgramName, ui.lbVersion, ui.lbBuild, ui.lbYear, ui.lbProgramType, ui.lbProgress})
        label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    auto *raised = new QGraphicsDropShadowEffect(ui.lbVersion);
    raised->setBlurRadius(0);
    raised->setOffset(1, 1);
    raised->setColor(QColor(0, 0, 0, 160));
    ui.lbVersion->setGraphicsEffect(raised);
    QFont bold = ui.lbProgress->font();
    bold.setBold(true);
    ui.lbProgress->setFont(bold);
}

}  // namespace

TfrmSplash::TfrmSplash(QWidget *owner)
    : TsBaseChildForm(owner), m_ui(std::make_unique<Ui::TfrmSplash>())
{
    m_ui->setupUi(this);
    SetDisplayFont(*m_ui->lbProgramName, 36);
    SetDisplayFont(*m_ui->lbYear, 16);
    StyleLabels(*m_ui);
    connect(m_ui->btnOK, &QPushButton::clicked, this, [this] { setModalResult(ModalOk); });
    connect(m_ui->btnCancel, &QPushButton::clicked, this, [this] { setModalResult(ModalCancel); });
}

TfrmSplash::~TfrmSplash() = default;

void TfrmSplash::afterCreate()
{
    TsBaseChildForm::afterCreate();
    m_ui->imgSplash->setPixmap(SplashPicture());
    m_ui->btnOK->hide();
    m_ui->btnCancel->hide();
    m_statusBar = new TStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("dxStatusBar1"));
    m_statusBar->setFixedHeight(ScaleValue(22));
    m_statusBar->addPanel(width(), Qt::AlignCenter);
    m_statusBar->hide();
    // The year and program type line up with the right edge of the build.
    for (QLabel *label : {m_ui->lbYear, m_ui->lbProgramType})
        label->move(m_ui->lbBuild->x() + m_ui->lbBuild->width() - label->width(), label->y());
}

void TfrmSplash::setText(const QString &text)
{
    m_ui->lbProgress->setText(text);
    m_ui->lbProgress->repaint();
}

void TfrmSplash::setFormHeight(int designHeight)
{
    resize(width(), ScaleValue(designHeight));
    m_statusBar->setGeometry(0, height() - m_statusBar->height(), width(), m_statusBar->height());
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TfrmSplash::showSplash(const QString &programName, const QString &programType,
                            const QString &year)
{
    setFormHeight(SplashHeight);
    Ui::TfrmSplash &ui = *m_ui;
    ui.lbProgress->clear();
    FitProgramName(*ui.lbProgramName, programName);
    SetVersionTexts(*ui.lbVersion, *ui.lbBuild, EmptyBuildVersionWidth);
    ui.lbYear->setText(year);
    ui.lbProgramType->setText(programType);
    if (programType.isEmpty())
        ui.lbYear->move(ui.lbYear->x(), ScaleValue(YearTopWithoutType));
    show();
    repaint();
}

int TfrmSplash::login()
{
    hide();
    // The window system's last word on the shown splash (its geometry) comes in first, so that
    // it does not undo the login's height.
    QApplication::processEvents();
    m_ui->btnOK->show();
    m_ui->btnCancel->show();
    m_statusBar->setPanelText(0, AppSystemSettings.CompanyName);
    m_statusBar->show();
    setFormHeight(LoginHeight);
    QApplication::processEvents();
    m_ui->btnOK->setFocus();
    return showModal();
}

void ShowSplash(const QString &programName, const QString &programType, const QString &year)
{
    FreeSplash();
    frmSplash = CreateForm<TfrmSplash>();
    frmSplash->showSplash(programName, programType, year);
}

int Login()
{
    return frmSplash ? frmSplash->login() : ModalCancel;
}

void FreeSplash()
{
    delete frmSplash;
    frmSplash = nullptr;
}

}  // namespace qv
