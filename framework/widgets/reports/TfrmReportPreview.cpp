/*
 * The preview window around a TReportPreview: a toolbar of page, zoom, print, export and email
 * commands, plus a page box and status text kept in step through viewChanged. PrepareReportPreview
 * shows the window first and fills its report page by page through PreviewPageSink. The sink calls
 * showAddedPages and processes events, so the user can scroll while the report is made, and it
 * ends the preparation by throwing once the window is closed. Print, export and email are disabled
 * while preparing. Captions are kept untranslated and set again on WM_RETRANSLATE.
 */
#include "framework/widgets/reports/TfrmReportPreview.h"

#include <QAction>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPageSize>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"
#include "framework/print/PreparedReportPrinting.h"
#include "framework/print/PrinterPaper.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/Report.h"
#include "framework/report/ReportExportFilters.h"
#include "framework/report/ReportPreparation.h"
#include "framework/widgets/base/AppMessage.h"
#include "framework/widgets/base/FormStyle.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/dialogs/PrintDialog.h"
#include "framework/widgets/reports/ReportFileExport.h"
#include "framework/widgets/reports/TReportMail.h"
#include "framework/widgets/reports/TReportPreview.h"
#include "framework/widgets/windows/TsBaseForm.h"

namespace qv {

namespace {

// How much one Zoom In or Zoom Out changes the zoom, and the zooms they stop at.
constexpr double ZoomStep = 0.1;
// Zoom In and Zoom Out are clamped to these limits: from 4.95, Zoom In gives 5.
constexpr double SmallestZoom = 0.1;
constexpr double LargestZoom = 5;

// The printer takes the paper of the report's first page, turned when the page lies wide.
void SetReportPaper(QPrinter &printer, const TPreparedPage &page)
{
    // The size is given in portrait order with the orientation set apart: a 297 × 210 page becomes
    // a 210 × 297 paper in landscape. FuzzyMatch lets a size close to a standard paper take that
    // paper.
    const bool wide = page.widthMm > page.heightMm;
    const QSizeF portrait =
        wide ? QSizeF(page.heightMm, page.widthMm) : QSizeF(page.widthMm, page.heightMm);
    printer.setPageSize(
        QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch));
    printer.setPageOrientation(wide ? QPageLayout::Landscape : QPageLayout::Portrait);
}

QIcon ThemeIcon(const char *name)
{
    // A name missing from the theme gives an empty icon, and the caption still shows.
    return QIcon::fromTheme(QString::fromLatin1(name));
}

}  // namespace

TfrmReportPreview::TfrmReportPreview(std::shared_ptr<TReport> design,
                                     std::shared_ptr<const TPreparedReport> prepared,
                                     QWidget *parent)
    : QMainWindow(parent, Qt::Window),
      m_design(std::move(design)),
      m_prepared(std::move(prepared)),
      m_preview(new TReportPreview(this)),
      m_toolBar(new QToolBar(this)),
      m_pageText(new QLabel(this))
{
    setObjectName(QStringLiteral("frmReportPreview"));
    m_preview->setObjectName(QStringLiteral("frxPreview"));
    setCentralWidget(m_preview);
    m_toolBar->setObjectName(QStringLiteral("tbPreview"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    // Captions always show: each tool button is as wide as its caption.
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_pageText->setObjectName(QStringLiteral("laPage"));
    statusBar()->addWidget(m_pageText);
    addCommands();

    const TPreviewOptions &options = m_design->previewOptions();
    // setZoom comes first, because it resets the mode to Default.
    m_preview->setZoom(options.zoom);
    m_preview->setZoomMode(options.zoomMode);
    // This runs before viewChanged is connected. translateTexts then calls showViewState itself.
    m_preview->showPreparedReport(m_prepared);
    connect(m_preview, &TReportPreview::viewChanged, this, &TfrmReportPreview::showViewState);
    translateTexts();
    // A report without pages has nothing to move through, print or save.
    m_toolBar->setEnabled(m_preview->pageCount() > 0);
    m_preview->setFocus();
}

TfrmReportPreview::~TfrmReportPreview() = default;

void TfrmReportPreview::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Only the first showing is kept on screen; later ones keep where the user put the window.
    if (!std::exchange(m_shownOnce, true))
        KeepOnScreen(*this);
}

void TfrmReportPreview::customEvent(QEvent *event)
{
    // Only WM_RETRANSLATE is handled; every event still reaches the base class.
    if (const TAppMessage *message = TAppMessage::from(event);
        message && message->number() == WM_RETRANSLATE)
        translateTexts();
    QMainWindow::customEvent(event);
}

void TfrmReportPreview::translateTexts()
{
    // The report's name was given in the language it was opened in.
    const QString name = m_prepared ? m_prepared->options.name : QString();
    setWindowTitle(name.isEmpty() ? _("Preview") : _("Preview") + QStringLiteral(" - ") + name);
    // Captions are kept as untranslated bytes marked with N_, so each retranslation translates
    // them afresh.
    for (const auto &[action, caption] : std::as_const(m_captions))
        action->setText(_(caption.constData()));
    m_exportButton->setText(_("Export"));
    showViewState();
}

void TfrmReportPreview::addCommands()
{
    // Adds a toolbar action with its theme icon, shortcut and handler. Its text stays empty until
    // translateTexts, and its caption is recorded in m_captions.
    const auto command = [this](const char *name, const char *caption, const char *icon,
                                const QKeySequence &key, auto handler) {
        QAction *action = m_toolBar->addAction(ThemeIcon(icon), QString());
        m_captions.append({action, caption});
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        connect(action, &QAction::triggered, this, handler);
        return action;
    };
    command("actFirstPage", N_("First Page"), "go-first", Qt::Key_Home,
            [this] { m_preview->showPage(0); });
    command("actPriorPage", N_("Previous Page"), "go-previous", Qt::Key_PageUp,
            [this] { m_preview->showPage(m_preview->currentPage() - 1); });
    m_pageBox = new QSpinBox(m_toolBar);
    m_pageBox->setObjectName(QStringLiteral("edPage"));
    // Without pages the range is 0 to 0, so the box can show 0; otherwise it is 1 to the page
    // count.
    m_pageBox->setRange(std::min(1, m_prepared ? int(m_prepared->pages.size()) : 0),
                        m_prepared ? int(m_prepared->pages.size()) : 0);
    // With tracking off, typing "12" does not jump to page 1 first.
    m_pageBox->setKeyboardTracking(false);
    connect(m_pageBox, &QSpinBox::valueChanged, this,
            [this](int page) { m_preview->showPage(page - 1); });
    m_toolBar->addWidget(m_pageBox);
    command("actNextPage", N_("Next Page"), "go-next", Qt::Key_PageDown,
            [this] { m_preview->showPage(m_preview->currentPage() + 1); });
    command("actLastPage", N_("Last Page"), "go-last", Qt::Key_End,
            [this] { m_preview->showPage(m_preview->pageCount() - 1); });
    m_toolBar->addSeparator();
    command("actWholePage", N_("Whole Page"), "zoom-fit-best", {},
            [this] { m_preview->setZoomMode(TZoomMode::WholePage); });
    command("actPageWidth", N_("Page Width"), "zoom-fit-width", {},
            [this] { m_preview->setZoomMode(TZoomMode::PageWidth); });
    command("actActualSize", N_("100 %"), "zoom-original", {}, [this] { m_preview->setZoom(1); });
    command("actZoomIn", N_("Zoom In"), "zoom-in", QKeySequence::ZoomIn,
            [this] { m_preview->setZoom(std::min(m_preview->zoom() + ZoomStep, LargestZoom)); });
    command("actZoomOut", N_("Zoom Out"), "zoom-out", QKeySequence::ZoomOut,
            [this] { m_preview->setZoom(std::max(m_preview->zoom() - ZoomStep, SmallestZoom)); });
    m_toolBar->addSeparator();
    m_wholeReportCommands << command("actPrint", N_("Print"), "document-print", QKeySequence::Print,
                                     [this] { print(); });
    addExportMenu();
    QAction *mail = command("actEmail", N_("Email"), "mail-send", {}, [] {});
    m_wholeReportCommands << mail;
    // Once for the whole mail: another press waits until this one is handed over or given up.
    connect(mail, &QAction::triggered, this, [this, mail] {
        mail->setEnabled(false);
        MailReport(this, m_prepared, [mail] { mail->setEnabled(true); });
    });

    auto *closeAction = new QAction(this);
    closeAction->setObjectName(QStringLiteral("actClose"));
    closeAction->setShortcut(Qt::Key_Escape);
    connect(closeAction, &QAction::triggered, this, &QWidget::close);
    addAction(closeAction);
}

void TfrmReportPreview::addExportMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuExport"));
    for (const TReportExportFilter &filter : ReportExportFilters()) {
        QAction *action = menu->addAction(QString());
        m_captions.append({action, filter.title.toUtf8()});
        action->setObjectName(QStringLiteral("actExport_") + filter.key);
        connect(action, &QAction::triggered, this,
                [this, &filter] { ExportReportToChosenFile(this, *m_prepared, filter); });
    }
    auto *button = new QToolButton(m_toolBar);
    m_exportButton = button;
    button->setObjectName(QStringLiteral("btnExport"));
    button->setIcon(ThemeIcon("document-save-as"));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(menu);
    // The toolbar's widget action joins the whole-report commands, so export is disabled while
    // preparing.
    m_wholeReportCommands << m_toolBar->addWidget(button);
}

void TfrmReportPreview::showViewState()
{
    const int count = m_preview->pageCount();
    const int page = count > 0 ? m_preview->currentPage() + 1 : 0;
    {
        // Blocked so that setting the value does not call showPage again.
        const QSignalBlocker quiet(m_pageBox);
        m_pageBox->setValue(page);
    }
    m_pageText->setText(Format(_("Page %d of %d"), {page, count}));
}

void TfrmReportPreview::setPreparing(bool preparing)
{
    m_preparing = preparing;
    // Only these commands change; page moves and zooms stay usable during preparation.
    for (QAction *command : m_wholeReportCommands) command->setEnabled(!preparing);
}

void TfrmReportPreview::showAddedPages()
{
    m_preview->showPreparedReport(m_prepared);
    const int count = m_preview->pageCount();
    {
        const QSignalBlocker quiet(m_pageBox);
        // The range grows as pages arrive. Blocked because setRange can change the value.
        m_pageBox->setRange(std::min(1, count), count);
    }
    m_toolBar->setEnabled(count > 0);
    showViewState();
}

void TfrmReportPreview::print()
{
    if (m_prepared)
        PrintReport(m_design->printOptions(), *m_prepared);
}

void PrintReport(const TPrintOptions &options, const TPreparedReport &report)
{
    // An empty report prints nothing and shows no dialog.
    if (report.pages.empty())
        return;
    QPrinter printer(QPrinter::HighResolution);
    SelectPrinter(printer, options.printer);
    // The first page's paper serves the whole job.
    SetReportPaper(printer, report.pages.front());
    // The report places its pages from the paper's edge, not from the printable area.
    printer.setFullPage(true);
    // At least one copy is printed, even when options.copies is 0 or less.
    printer.setCopyCount(std::max(options.copies, 1));
    if (!ConfirmPrint(printer))
        return;
    if (!PrintPreparedReport(printer, report))
        ShowErrorBox(_("The report cannot be printed."),
                     Format(_("The printer \"%s\" did not take the job."), {printer.printerName()}),
                     false);
}

namespace {

// Adds each page to the window's report as it is made and lets the window show it; a window that
// is closed meanwhile ends the preparation.
class PreviewPageSink : public TPreparedPageSink {
public:
    // QPointer turns null when the window deletes itself on close.
    PreviewPageSink(TfrmReportPreview &window, TPreparedReport &pages)
        : m_window(&window), m_pages(pages)
    {
        m_sinceShown.start();
    }

    void addPage(TPreparedPage page) override
    {
        m_pages.pages.push_back(std::move(page));
        // Shown at once for the first page, then a few times a second.
        if (m_pages.pages.size() > 1 && m_sinceShown.elapsed() < ShowEveryMs)
            return;
        // Pages between showings are added but not shown. The final showAddedPages in
        // PrepareReportPreview shows them.
        m_window->showAddedPages();
        // Lets the user scroll or close while the report is made. Closing can delete the window,
        // which stillOpen checks.
        QCoreApplication::processEvents();
        m_sinceShown.restart();
        if (!stillOpen()) {
            m_closed = true;
            // The throw ends the preparation, and closed() tells the caller why it ended.
            throw std::runtime_error("closed");
        }
    }

    // A window that is hidden or deleted both count as closed.
    bool stillOpen() const { return m_window && m_window->isVisible(); }
    bool closed() const { return m_closed; }

private:
    static constexpr int ShowEveryMs = 200;

    QPointer<TfrmReportPreview> m_window;
    TPreparedReport &m_pages;
    QElapsedTimer m_sinceShown;
    bool m_closed = false;
};

// A new window, not yet shown, sized to its commands and the screen and centred on the main window
// as far as the screen allows: a main window near an edge would otherwise push the title bar out of
// reach.
TfrmReportPreview *NewPreviewWindow(std::shared_ptr<TReport> design,
                                    std::shared_ptr<const TPreparedReport> prepared)
{
    auto *window = new TfrmReportPreview(std::move(design), std::move(prepared));
    window->setAttribute(Qt::WA_DeleteOnClose);
    const QWidget *main = MainForm();
    const QScreen *screen = main ? main->screen() : QGuiApplication::primaryScreen();
    // A fixed rectangle stands in when no screen is found.
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Wide enough for every command of the toolbar in the language shown, where the screen allows.
    const int commands =
        window->toolBar().sizeHint().width() + 2 * window->toolBar().contentsMargins().left();
    // 900 × 1000, capped at 90% of the available area. The width then grows to fit the commands,
    // up to the full available width.
    const QSize designed = QSize(900, 1000).boundedTo(available.size() * 0.9);
    window->resize(std::min(available.width(), std::max(designed.width(), commands)),
                   designed.height());
    const QPoint centre = main ? main->frameGeometry().center() : available.center();
    const QPoint corner = centre - QPoint(window->width() / 2, window->height() / 2);
    // The clamps keep the whole window in the available area. With an area 1920 wide and a window
    // 900 wide, a corner x of 1500 becomes 1020.
    window->move(
        std::clamp(corner.x(), available.left(), available.right() + 1 - window->width()),
        std::clamp(corner.y(), available.top(), available.bottom() + 1 - window->height()));
    return window;
}

}  // namespace

TfrmReportPreview *ShowReportPreview(std::unique_ptr<TReport> design,
                                     std::shared_ptr<const TPreparedReport> prepared)
{
    TfrmReportPreview *window = NewPreviewWindow(std::move(design), std::move(prepared));
    window->show();
    return window;
}

TfrmReportPreview *PrepareReportPreview(std::unique_ptr<TReport> design, QStringList &errors)
{
    // Shared, so the window and the preparation below use the same design.
    const std::shared_ptr<TReport> report(std::move(design));
    auto pages = std::make_shared<TPreparedReport>();
    pages->options = report->reportOptions();
    // The tag is copied so a mail from this window follows the report's language.
    pages->tag = report->tag();
    // QPointer because the events processed during preparation can delete the window.
    QPointer<TfrmReportPreview> window = NewPreviewWindow(report, pages);
    window->setPreparing(true);
    window->show();
    PreviewPageSink sink(*window, *pages);
    errors = PrepareReport(*report, sink);
    // A window closed during preparation gives no window and no errors.
    if (sink.closed() || !sink.stillOpen()) {
        errors.clear();
        return nullptr;
    }
    if (!errors.isEmpty()) {
        // On errors the window is closed and the errors go back to the caller.
        window->close();
        return nullptr;
    }
    // Shows the pages added since the last showing, and the page box's full range.
    window->showAddedPages();
    window->setPreparing(false);
    return window;
}

}  // namespace qv
