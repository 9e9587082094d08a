/*
 * Lays out the label-item and label-format list reports and runs them. Both go through BuildList,
 * which makes a report over the query's rows and adds a Letter page with the common header. It
 * then adds a column header, a master data band fed by that data set, and a summary. The two
 * builders differ only in their column table, title and count text. PrintListReport either
 * prepares and prints the report at once, or hands it to a preview window that, once created, also
 * owns the query so that the rows stay alive as long as it does.
 */
#include "labels/ListReports.h"

#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/db/Query.h"
#include "framework/report/MemoView.h"
#include "framework/report/Report.h"
#include "framework/report/ReportPreparation.h"
#include "framework/widgets/reports/TfrmReportPreview.h"
#include "labels/DataSetRecord.h"
#include "labels/ListReportBuilders.h"
#include "labels/ListReportLimits.h"

namespace qv {

namespace {

// Windows' code of the Letter paper.
constexpr int LetterPaperSize = 1;

// A column of the list: its heading in the column header and its field in the rows.
struct TListColumn {
    QString heading;
    const char *field;
    double left;
    // headingTop and fieldTop let a column sit on a lower line of the header and of the row than
    // its neighbours. left and width are shared by both.
    double headingTop;
    double fieldTop;
    double width;
};

std::unique_ptr<TReport> NewList(TDataSet &rows, const QString &title, TReportDataSet *&dataSet)
{
    std::vector<std::unique_ptr<TReportDataSet>> dataSets;
    dataSets.push_back(std::make_unique<TDataSetRows>(rows));
    std::unique_ptr<TReport> report = NewListReport(std::move(dataSets), title, QString());
    report->setTag(0);
    // The report holds only this data set, so front() is the TDataSetRows just made. It is handed
    // back through dataSet for the master band.
    dataSet = report->dataSets().front().get();
    return report;
}

void AddColumns(const TReportPage &page, TReportBand &header, TMasterDataBand &data,
                const std::vector<TListColumn> &columns)
{
    header.font().bold = true;
    header.font().size = 9;
    // Both bands stretch, so a wrapping heading or value makes its band taller rather than being
    // cut.
    header.setStretched(true);
    data.setStretched(true);
    if (AppSystemSettings.PrintShades)
        AddShadedMemo(data);
    bool first = true;
    for (const TListColumn &column : columns) {
        TMemoView &heading = AddMemo(header, column.heading, nullptr, column.left,
                                     column.headingTop, column.width, 0, THAlign::Left);
        // The first heading may wrap; the band grows with it.
        if (first)
            heading.setStretchMode(TStretchMode::ActualHeight);
        first = false;
    }
    // A value wraps within its column, and its row grows to hold the longest.
    for (const TListColumn &column : columns) {
        // The field name is given as the text. With the band's data set, AddMemo makes it the data
        // field.
        AddMemo(data, QString::fromLatin1(column.field), data.dataSet(), column.left,
                column.fieldTop, column.width, 0, THAlign::Left)
            .setStretchMode(TStretchMode::ActualHeight);
    }
    if (AppSystemSettings.PrintLines) {
        AddBottomLine(page, header, 0);
        AddBottomLine(page, data, 0);
    }
}

// The count line: a catalog text whose "%s" stands for the row count the report fills in.
QString CountLine(const char *countText)
{
    // countText is an untranslated catalog key, marked with N_ at the call, and is translated
    // here.
    return Format(_(countText), {QStringLiteral("[COUNT(0)]")});
}

void AddSummary(const TReportPage &page, TReportBand &summary, const QString &countLine,
                const QString &rangeText)
{
    summary.setStretched(true);
    // The count sits at top 1, the bold underlined caption at 16 and the range at 32.
    AddMemo(summary, countLine, nullptr, 5, 1, 325, 15, THAlign::Left);
    TMemoView &caption =
        AddMemo(summary, _("Report Limits:"), nullptr, 5, 16, 195, 0, THAlign::Left);
    caption.font().bold = true;
    caption.font().underline = true;
    AddMemo(summary, rangeText, nullptr, 5, 32, 325, 15, THAlign::Left)
        .setStretchMode(TStretchMode::ActualHeight);
    if (AppSystemSettings.PrintLines)
        AddBottomLine(page, summary, 0);
}

std::unique_ptr<TReport> BuildList(TDataSet &rows, const QString &title,
                                   const std::vector<TListColumn> &columns,
                                   const QString &countLine, const QString &rangeText)
{
    TReportDataSet *dataSet = nullptr;
    std::unique_ptr<TReport> report = NewList(rows, title, dataSet);
    TReportPage &page = AddListPage(*report, AppSystemSettings.CompanyName, title,
                                    _("Prepared by QV"), QString(), LetterPaperSize);
    TReportBand &header = page.addColumnHeader();
    TMasterDataBand &data = page.addMasterData();
    // The band must be bound before AddColumns, which reads data.dataSet() for every value memo.
    data.setDataSet(dataSet);
    AddColumns(page, header, data, columns);
    AddSummary(page, page.addReportSummary(), countLine, rangeText);
    return report;
}

}  // namespace

std::unique_ptr<TReport> BuildLabelListReport(TDataSet &rows, const QString &rangeText)
{
    std::vector<TListColumn> columns = {
        {_("Label #"), "LabelNo", 5, 1, 0, 75},
        {_("Item Code"), "ItemCode", 80, 1, 0, 110},
        {QStringLiteral("Description"), "Description", 190, 1, 0, 220},
        {_("Weight"), "Weight", 410, 1, 0, 110},
        {_("Multiplier"), "Multiplier", 520, 1, 0, 110},
    };
    static const char *const fields[] = {"Field1",  "Field2",  "Field3",  "Field4",  "Field5",
                                         "Field6",  "Field7",  "Field8",  "Field9",  "Field10",
                                         "Field11", "Field12", "Field13", "Field14", "Field15"};
    // Three rows of six under the item code, in the header and in each row alike.
    for (int n = 1; n <= 15; ++n) {
        // Integer division puts fields 1 to 6 at top 14, 7 to 12 at 28 and 13 to 15 at 42. The
        // remainder steps left by 110 from 80, so Field #8 sits at left 190, top 28.
        const double top = 14.0 * (1 + (n - 1) / 6);
        columns.push_back({QStringLiteral("Field #%1").arg(n), fields[n - 1],
                           80.0 + 110 * ((n - 1) % 6), top, top, 110});
    }
    return BuildList(rows, _("Label List"), columns, CountLine(N_("Number of Labels: %s")),
                     rangeText);
}

std::unique_ptr<TReport> BuildFormatListReport(TDataSet &rows, const QString &rangeText)
{
    const std::vector<TListColumn> columns = {
        {_("Format #"), "RecID", 5, 1, 0, 75},
        {_("Name"), "Name", 80, 1, 0, 110},
        {QStringLiteral("Description"), "Description", 190, 1, 0, 220},
    };
    return BuildList(rows, _("Format List"), columns, CountLine(N_("Number of Formats: %s")),
                     rangeText);
}

void PrintListReport(TListReportRequest request)
{
    // Any kind other than Labels builds the format list.
    std::unique_ptr<TReport> report = request.kind == TListReportKind::Labels
                                          ? BuildLabelListReport(*request.rows, request.rangeText)
                                          : BuildFormatListReport(*request.rows, request.rangeText);
    if (request.output == TListReportOutput::Print) {
        // The prepared result is printed, not the built report. Both reports and the query are
        // freed when the function returns.
        const TPrepareResult prepared = PrepareReport(*report);
        if (prepared.succeeded())
            PrintReport(report->printOptions(), *prepared.report);
        else
            ShowErrorBox(_("The report cannot be prepared."), prepared.errors.join(u'\n'), true);
        return;
    }
    QStringList errors;
    // The report is handed to PrepareReportPreview. The errors and the window are checked
    // separately, so a window is still kept when errors were reported.
    TfrmReportPreview *window = PrepareReportPreview(std::move(report), errors);
    if (!errors.isEmpty())
        ShowErrorBox(_("The report cannot be prepared."), errors.join(u'\n'), true);
    // The design reads the query's rows; as a child of the window the query goes after it.
    if (window)
        request.rows.release()->setParent(window);
}

}  // namespace qv
