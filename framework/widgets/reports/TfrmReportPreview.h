#pragma once

#include <QMainWindow>

#include <QList>
#include <QStringList>

#include <memory>
#include <utility>

class QAction;
class QLabel;
class QSpinBox;
class QToolBar;
class QToolButton;

namespace qv {

class TReport;
class TReportPreview;
struct TPreparedReport;
struct TPrintOptions;

// The window a report is looked at in before it is printed or saved: its pages with page
// navigation and zoom, Print on the report's printer through the print dialog, Export to every
// kind of file a report can be saved as, and Email of the report as a PDF. It is not modal; it owns
// the report's design and its prepared pages and frees them with itself when it closes.
class TfrmReportPreview : public QMainWindow {
    Q_OBJECT

public:
    TfrmReportPreview(std::shared_ptr<TReport> design,
                      std::shared_ptr<const TPreparedReport> prepared, QWidget *parent = nullptr);
    ~TfrmReportPreview() override;

    const TReport &design() const { return *m_design; }
    const std::shared_ptr<const TPreparedReport> &preparedReport() const { return m_prepared; }
    TReportPreview &preview() { return *m_preview; }
    // The commands along the top; a further command is added at its end.
    QToolBar &toolBar() { return *m_toolBar; }

    // Prints every page on the design's printer after the print dialog; a cancelled dialog
    // prints nothing, a printer that refuses the job is told.
    void print();

    // While the report is still being prepared into the shown pages: Print, Export and Email
    // wait until every page is there.
    void setPreparing(bool preparing);
    bool preparing() const { return m_preparing; }
    // Shows the pages added to the prepared report since.
    void showAddedPages();

protected:
    // Opens within the screen, its frame too.
    void showEvent(QShowEvent *event) override;
    // WM_RETRANSLATE: the texts again in the language now selected.
    void customEvent(QEvent *event) override;

private:
    void addCommands();
    void addExportMenu();
    void showViewState();
    void translateTexts();

    // Shared only while a preparation into this window runs, so that the design outlives it.
    std::shared_ptr<TReport> m_design;
    std::shared_ptr<const TPreparedReport> m_prepared;
    TReportPreview *m_preview;
    QToolBar *m_toolBar;
    QSpinBox *m_pageBox = nullptr;
    QLabel *m_pageText;
    QList<QAction *> m_wholeReportCommands;
    // The commands with the English of their captions, and the Export button's.
    QList<std::pair<QAction *, QByteArray>> m_captions;
    QToolButton *m_exportButton = nullptr;
    bool m_preparing = false;
    bool m_shownOnce = false;
};

// Prints every page on the options' printer (the system's default when none is named) after the
// print dialog; a cancelled dialog prints nothing, a printer that refuses the job is told.
void PrintReport(const TPrintOptions &options, const TPreparedReport &report);

// Opens the preview window at once and prepares the design into it: the first page shows as soon
// as it is made, and the user can look through the pages while the rest are made. Closing the
// window stops the preparation. Returns the window, or null when it was closed before the end or
// the preparation failed (then with its errors).
TfrmReportPreview *PrepareReportPreview(std::unique_ptr<TReport> design, QStringList &errors);

// Opens the preview of a prepared report in a window of its own, centred on the main window,
// and returns it; the window frees itself, the design and the pages when it closes. The design's
// preview options give the opening zoom.
TfrmReportPreview *ShowReportPreview(std::unique_ptr<TReport> design,
                                     std::shared_ptr<const TPreparedReport> prepared);

}  // namespace qv
