#include "framework/report/ReportPreparation.h"

#include <algorithm>

#include "framework/core/Translation.h"
#include "framework/report/Report.h"
#include "framework/report/ReportUnits.h"

namespace qv {

namespace {

class PagePreparer {
public:
    PagePreparer(TReport &report, const TReportPage &page, TPreparedPageSink &sink)
        : m_report(report), m_page(page), m_sink(sink)
    {
    }

    void run()
    {
        startPage();
        for (const auto &band : m_page.bands()) {
            if (band->kind() == TBandKind::MasterData)
                printDataBand(static_cast<const TMasterDataBand &>(*band));
        }
        m_sink.addPage(std::move(m_current));
    }

private:
    void startPage()
    {
        m_current = TPreparedPage{m_page.paperWidth(), m_page.paperHeight(), {}};
        m_pageColumn = 0;
        m_y = MmToReportUnits(m_page.topMargin());
        for (const auto &band : m_page.bands()) {
            if (band->kind() == TBandKind::PageHeader) {
                printBand(*band, MmToReportUnits(m_page.leftMargin()), m_y);
                m_y += band->height();
            }
        }
        m_bodyTop = m_y;
        m_columnHasRows = false;
    }

    void nextColumnOrPage()
    {
        if (m_pageColumn + 1 < std::max(1, m_page.columns())) {
            ++m_pageColumn;
            m_y = m_bodyTop;
            m_columnHasRows = false;
        } else {
            m_sink.addPage(std::move(m_current));
            startPage();
        }
    }

    double printableWidth() const
    {
        return m_page.paperWidth() - m_page.leftMargin() - m_page.rightMargin();
    }

    double columnLeft() const
    {
        return MmToReportUnits(m_page.leftMargin() +
                               m_pageColumn * printableWidth() / std::max(1, m_page.columns()));
    }

    void printDataBand(const TMasterDataBand &band)
    {
        const int columns = std::max(1, band.columns());
        int column = 0;
        double rowTop = m_y;
        const auto printRow = [&] {
            if (column == 0) {
                const double bottom = MmToReportUnits(m_page.paperHeight() - m_page.bottomMargin());
                if (m_columnHasRows && m_y + band.height() > bottom)
                    nextColumnOrPage();
                rowTop = m_y;
                m_y += band.height();
                m_columnHasRows = true;
            }
            printBand(band, columnLeft() + column * (band.columnWidth() + band.columnGap()),
                      rowTop);
            column = (column + 1) % columns;
        };
        TReportDataSet *dataSet = band.dataSet();
        if (!dataSet) {
            printRow();
            return;
        }
        for (dataSet->first(); !dataSet->eof(); dataSet->next()) printRow();
    }

    void printBand(const TReportBand &band, double x, double y)
    {
        const double width = band.width() > 0 ? band.width() : MmToReportUnits(printableWidth());
        for (const auto &object : band.objects()) {
            std::unique_ptr<TReportView> printed = object->clone();
            printed->alignInBand(QSizeF(width, band.height()));
            if (m_report.beforePrint())
                m_report.beforePrint()(*printed);
            if (!printed->visible())
                continue;
            printed->bindData(band.height());
            printed->moveBy(x, y);
            m_current.objects.push_back(std::move(printed));
        }
    }

    TReport &m_report;
    const TReportPage &m_page;
    TPreparedPageSink &m_sink;
    TPreparedPage m_current;
    int m_pageColumn = 0;
    double m_y = 0;
    double m_bodyTop = 0;
    bool m_columnHasRows = false;
};

struct PreparedReportBuilder : TPreparedPageSink {
    void addPage(TPreparedPage page) override { prepared->pages.push_back(std::move(page)); }

    std::shared_ptr<TPreparedReport> prepared = std::make_shared<TPreparedReport>();
};

}  // namespace

QStringList PrepareReport(TReport &report, TPreparedPageSink &sink)
{
    try {
        for (const auto &page : report.pages()) PagePreparer(report, *page, sink).run();
    } catch (const std::exception &error) {
        return {QString::fromUtf8(error.what())};
    } catch (...) {
        return {_("The report cannot be prepared.")};
    }
    return {};
}

TPrepareResult PrepareReport(TReport &report)
{
    PreparedReportBuilder builder;
    builder.prepared->options = report.reportOptions();
    builder.prepared->tag = report.tag();
    TPrepareResult result;
    result.errors = PrepareReport(report, builder);
    if (result.errors.isEmpty())
        result.report = std::move(builder.prepared);
    return result;
}

}  // namespace qv
