#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace qv {

struct TPreparedReport;

// What a report is mailed as, in the report's own language.
struct TReportMail {
    QString fileName;  // the attachment's bare name: the report's name made safe, with ".pdf"
    QString recipient;
    QString subject;
    QStringList bodyLines;
};

// The mail of the report: ReportLanguage takes the low byte of its tag first, so its texts are
// English (1), French (2) or as the "Language" setting says (0).
TReportMail ReportMailFor(const TPreparedReport &report);

// Mails the report as a PDF written into a private temporary folder, its progress shown. A PDF
// that cannot be written is told and nothing goes out; nor does anything when the user stops it.
// Then by "Email Sent Type": 0 our own mail dialog, sending through the SMTP server of the system
// preferences (the PDF is removed once the dialog closes); any other value hands the PDF to the
// desktop's mail program (xdg-email), and the PDF stays until the program ends, for that program
// reads it later; a mail program that cannot take the mail is told, with the reason, once xdg-email
// gives up. done is called when the mail was handed over, given up or failed: at once, or when our
// dialog closes. Needs DataExport.
void MailReport(QWidget *parent, std::shared_ptr<const TPreparedReport> report,
                std::function<void()> done);

}  // namespace qv
