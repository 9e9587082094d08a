#include "framework/widgets/reports/ReportFileExport.h"

#include <QFileDialog>
#include <QFileInfo>

#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/Translation.h"
#include "framework/report/PreparedReport.h"
#include "framework/report/ReportExportFilters.h"
#include "framework/widgets/reports/TExportProgressWindow.h"

namespace qv {

TExportFileChooser &ExportFileChooser()
{
    static TExportFileChooser chooser = [](QWidget *parent, const QString &offeredName,
                                           const QString &filter) {
        return QFileDialog::getSaveFileName(parent, QString(), offeredName, filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    return chooser;
}

bool ExportReportToChosenFile(QWidget *parent, const TPreparedReport &report,
                              const TReportExportFilter &filter)
{
    const QString name = report.options.name.isEmpty() ? _("Report") : report.options.name;
    QString path =
        ExportFileChooser()(parent, name + QLatin1Char('.') + filter.suffix,
                            _(filter.title.toUtf8().constData()) + QStringLiteral(" (*.") +
                                filter.suffix + QLatin1Char(')'));
    if (path.isEmpty())
        return false;
    // A name typed without its type would give a file nothing opens.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + filter.suffix;
    // Pictures of several pages are saved under other names than the one chosen: each of them is
    // asked about.
    QStringList existing;
    for (const QString &file : ReportExportPaths(filter, report, path))
        if (QFileInfo::exists(file))
            existing << file;
    if (!existing.isEmpty() &&
        ShowConfirmBox(
            _("Export"),
            Format(_("%s already exists.\nDo you want to replace it?"), {existing.join(u'\n')}),
            false) != mrYes)
        return false;
    QString error;
    TExportProgressWindow progress(parent, _("Export"));
    if (!filter.write(report, path, error, progress)) {
        // A stopped export leaves every file as it was, and is no failure to tell.
        if (!progress.stopped())
            ShowErrorBox(_("Export"), error, true);
        return false;
    }
    return true;
}

}  // namespace qv
