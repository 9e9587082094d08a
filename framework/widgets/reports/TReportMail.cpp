/*
 * Builds and sends the mail for a prepared report. ReportMailFor first sets the global report
 * language from the report's tag, then derives the attachment name, recipient, subject and body.
 * MailReport writes the PDF through the "pdf" export filter into a fresh private folder. It then
 * either opens TdlgReportMail, which takes ownership of that folder, or hands the file to
 * xdg-email and passes the folder to DataExport to keep. Apart from the two thrown logic errors,
 * every path calls done: at once, or when the dialog finishes.
 */
#include "framework/widgets/reports/TReportMail.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/FileRoutines.h"
#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/ReportLanguage.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/net/SmtpMail.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportExportFilters.h"
#include "framework/widgets/base/DesktopLauncher.h"
#include "framework/widgets/reports/TDataExport.h"
#include "framework/widgets/reports/TExportProgressWindow.h"
#include "framework/widgets/reports/TdlgReportMail.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <stdexcept>

namespace qv {

namespace {

constexpr char PdfReaderDownload[] = "https://get.adobe.com/reader/";

// A folder of its own for each mail, readable by this user only: a second mail never overwrites
// the first one's attachment, and nobody else on the machine reads or replaces it.
std::unique_ptr<QTemporaryDir> NewMailFolder()
{
    // TempFolder is used only when it is set and names an existing directory. The "mail-XXXXXX"
    // pattern is joined to it directly, with no separator added. QTemporaryDir replaces the XXXXXX
    // with random characters.
    const QString base = !TempFolder.isEmpty() && QFileInfo(TempFolder).isDir()
                             ? TempFolder + QStringLiteral("mail-XXXXXX")
                             : QDir::tempPath() + QStringLiteral("/quorvel-mail-XXXXXX");
    auto folder = std::make_unique<QTemporaryDir>(base);
    // A folder that could not be made comes back as null. MailReport then shows its "No temporary
    // folder can be made." text.
    return folder->isValid() ? std::move(folder) : nullptr;
}

// Options of xdg-email come first; an address that looks like one is no address. A mail program
// that cannot take the mail is told once xdg-email has given up.
void HandToMailProgram(const TReportMail &mail, const QString &attachment)
{
    // Subject and body are passed as option values. The attachment is the full path inside the
    // mail folder.
    QStringList arguments{QStringLiteral("--subject"), mail.subject,
                          QStringLiteral("--body"),    mail.bodyLines.join(QLatin1Char('\n')),
                          QStringLiteral("--attach"),  attachment};
    // Addresses beginning with '-' are dropped, so xdg-email cannot read an entry such as "--utf8"
    // as an option.
    for (const QString &address : SplitMailAddresses(mail.recipient))
        if (!address.startsWith(QLatin1Char('-')))
            arguments << address;
    // The callback runs only when launching fails, and the box shows the reason it is given.
    LaunchDesktopProgram(QStringLiteral("xdg-email"), arguments, [](const QString &reason) {
        ShowErrorBox(_("Email"),
                     Format(_("The report could not be handed to the desktop's mail program: "
                              "%s\nSet up a mail program for this desktop, or choose \"No Email "
                              "software\" in the System Preferences to send through our own mail "
                              "dialog."),
                            {reason}),
                     true);
    });
}

}  // namespace

TReportMail ReportMailFor(const TPreparedReport &report)
{
    // This must come before every PickLanguageText call below, so all texts of the mail follow the
    // report's language. A tag of 0x0102 gives language 2.
    ReportLanguage = static_cast<uint8_t>(report.tag & 0xFF);
    // An unnamed report is called "Report" or "Rapport", in the chosen language.
    const QString name = report.options.name.isEmpty()
                             ? PickLanguageText(QStringLiteral("Report"), QStringLiteral("Rapport"))
                             : report.options.name;
    TReportMail mail;
    // The same fallback text is handed to SafeFileName as its second argument.
    mail.fileName =
        SafeFileName(name, PickLanguageText(QStringLiteral("Report"), QStringLiteral("Rapport"))) +
        QStringLiteral(".pdf");
    // The recipient is taken from the connectionName field of the report options.
    mail.recipient = report.options.connectionName;
    mail.bodyLines = QStringList{
        PickLanguageText(QStringLiteral("Attached find"), QStringLiteral("Attaché trouver")) +
            QLatin1Char(' ') + mail.fileName,
        QString(),
        PickLanguageText(QStringLiteral("To download the latest version of Adobe Acrobat "
                                        "reader, please follow the link:"),
                         QStringLiteral("Pour télécharger la dernière version d'Adobe Acrobat "
                                        "reader, suivez le lien\u00a0:")),
        QString::fromLatin1(PdfReaderDownload),
        QString(),
    };
    // Only the description's first line is kept, with '\r' removed. "Sales\r\nTotals" gives
    // "Sales"; an empty description falls back to the report's name.
    const QString firstLine =
        report.options.description.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r'));
    mail.subject = firstLine.isEmpty() ? name : firstLine;
    return mail;
}

void MailReport(QWidget *parent, std::shared_ptr<const TPreparedReport> report,
                std::function<void()> done)
{
    // Without DataExport or a PDF filter the call throws before anything is shown, and done is not
    // called.
    if (!DataExport)
        throw std::logic_error("a report is mailed before the export module exists");
    const TReportMail mail = ReportMailFor(*report);
    const TReportExportFilter *pdf = FindReportExportFilter(QStringLiteral("pdf"));
    if (!pdf)
        throw std::logic_error("no PDF export to mail a report with");
    std::unique_ptr<QTemporaryDir> folder = NewMailFolder();
    // This text is shown when no folder could be made. pdf->write receives the same string, so it
    // can give its own reason.
    QString error = _("No temporary folder can be made.");
    const QString attachment = folder ? folder->filePath(mail.fileName) : QString();
    TExportProgressWindow progress(parent, _("Email"));
    // The write is skipped when there is no folder. A progress window the user stopped also counts
    // as a failure, but no error box appears.
    if (!folder || !pdf->write(*report, attachment, error, progress)) {
        if (!progress.stopped())
            ShowErrorBox(_("Email"),
                         Format(_("The report is not mailed: its PDF file cannot be "
                                  "written.\n%s"),
                                {error}),
                         true);
        // done still runs on failure, so the caller can enable its command again.
        done();
        return;
    }
    // Once the own dialog has been used, ownMailDialog stays true, so later mails use it whatever
    // EmailSentType says.
    if (DataExport->ownMailDialog || AppSystemSettings.EmailSentType == 0) {
        DataExport->ownMailDialog = true;
        // The dialog takes the folder. It deletes itself on close, and the folder goes with it.
        auto *dialog = new TdlgReportMail(parent, mail, std::move(folder));
        QObject::connect(dialog, &QDialog::finished, dialog, [done] { done(); });
        dialog->show();
        return;
    }
    // Outlook and MAPI do not exist here: those settings take the desktop's mail program too.
    HandToMailProgram(mail, attachment);
    // The folder is not removed here, because the mail program may open the attachment after this
    // call returns.
    DataExport->keepUntilExit(std::move(folder));
    done();
}

}  // namespace qv
