#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace qv {

struct TPreparedReport;
struct TReportExportFilter;

// Asks where to save an export: the parent, the file name offered and the dialog's filter text.
// Empty when the user cancelled. Tests replace it to script the answer.
using TExportFileChooser =
    std::function<QString(QWidget *parent, const QString &offeredName, const QString &filter)>;
TExportFileChooser &ExportFileChooser();

// Saves the report as the filter's kind of file: asks for the file name (the report's name
// offered), asks before replacing any of the files it writes (pictures of several pages go to
// numbered names), shows the export's progress with a Cancel that stops it and leaves every file
// as it was, and tells the user when one cannot be written. True when every file was written.
bool ExportReportToChosenFile(QWidget *parent, const TPreparedReport &report,
                              const TReportExportFilter &filter);

}  // namespace qv
