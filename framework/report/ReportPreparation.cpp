#include "framework/report/ReportPreparation.h"

#include <algorithm>

#include "framework/core/Translation.h"
#include "framework/report/Report.h"
#include "framework/report/ReportUnits.h"
#include "framework/report/ShapeView.h"

namespace qv {

namespace {

// A band's objects bound to one row, placed in the band, and the height the band takes with them.
struct TBoundBand {
    std::vector<std::unique_ptr<TReportView>> objects;
    double height = 0;
};

// An object of a stretched band as bound to its row: where it was designed to start and how much
// taller than designed its text made it.
struct TGrowth {
    TReportView *view;
    double designedTop;
    double growth;
};

// Moves each object down by the most that the objects starting above it grew (and were moved), so
// that the lines of a band's objects keep apart and stay lines as their texts grow.
void ShiftBelowGrowth(std::vector<TGrowth> &objects)
{
    std::stable_sort(objects.begin(), objects.end(), [](const TGrowth &a, const TGrowth &b) {
        return a.designedTop < b.designedTop;
    });
    double shiftAbove = 0;  // of the objects starting above the current one's line
    double shiftBelow = 0;  // of the objects seen so far, for the lines below them
    for (size_t i = 0; i < objects.size(); ++i) {
        if (i > 0 && objects[i].designedTop > objects[i - 1].designedTop)
            shiftAbove = shiftBelow;
        objects[i].view->moveBy(0, shiftAbove);
        shiftBelow = std::max(shiftBelow, shiftAbove + std::max(0.0, objects[i].growth));
    }
}

class PagePreparer {
public:
    PagePreparer(TReport &report, const TReportPage &page, TPreparedPageSink &sink,
                 TReportValues &values)
        : m_report(report), m_page(page), m_sink(sink), m_values(values)
    {
        for (const auto &band : page.bands()) {
            if (band->kind() == TBandKind::PageFooter)
                m_footerHeight += band->height();
        }
    }

    void run()
    {
        startPage();
        for (const auto &band : m_page.bands()) {
            if (band->kind() == TBandKind::MasterData)
                printDataBand(static_cast<const TMasterDataBand &>(*band));
        }
        for (const auto &band : m_page.bands()) {
            if (band->kind() == TBandKind::ReportSummary)
                printSummary(*band);
        }
        finishPage();
    }

private:
    void startPage()
    {
        ++m_values.page;
        m_current = TPreparedPage{m_page.paperWidth(), m_page.paperHeight(), {}};
        addPageFrame();
        m_pageColumn = 0;
        m_y = MmToReportUnits(m_page.topMargin());
        printPageBands(TBandKind::PageHeader);
        printPageBands(TBandKind::ColumnHeader);
        m_bodyTop = m_y;
        m_columnHasRows = false;
    }

    void finishPage()
    {
        m_y = bodyBottom();
        printPageBands(TBandKind::PageFooter);
        m_sink.addPage(std::move(m_current));
    }

    void addPageFrame()
    {
        const TReportFrame &frame = m_page.frame();
        if (!frame.hasLines() || frame.width <= 0)
            return;
        auto shape = std::make_unique<TShapeView>();
        shape->frame() = frame;
        shape->setLeft(MmToReportUnits(m_page.leftMargin()));
        shape->setTop(MmToReportUnits(m_page.topMargin()));
        shape->setWidth(MmToReportUnits(printableWidth()));
        shape->setHeight(
            MmToReportUnits(m_page.paperHeight() - m_page.topMargin() - m_page.bottomMargin()));
        m_current.objects.push_back(std::move(shape));
    }

    // The bands printed once on every page, one under the other.
    void printPageBands(TBandKind kind)
    {
        for (const auto &band : m_page.bands()) {
            if (band->kind() != kind)
                continue;
            TBoundBand bound = bindBand(*band);
            place(bound, MmToReportUnits(m_page.leftMargin()), m_y);
            m_y += bound.height;
        }
    }

    double bodyBottom() const
    {
        return MmToReportUnits(m_page.paperHeight() - m_page.bottomMargin()) - m_footerHeight;
    }

    void nextColumnOrPage()
    {
        if (m_pageColumn + 1 < std::max(1, m_page.columns())) {
            ++m_pageColumn;
            m_y = m_bodyTop;
            m_columnHasRows = false;
        } else {
            finishPage();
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

    // Moves on to the next column or page when a band of that height does not fit below what the
    // column holds; an empty column takes it anyway.
    void makeRoomFor(double height)
    {
        if (m_columnHasRows && m_y + height > bodyBottom())
            nextColumnOrPage();
    }

    void printDataBand(const TMasterDataBand &band)
    {
        const int columns = std::max(1, band.columns());
        int column = 0;
        double rowTop = m_y;
        m_values.line = 0;
        m_values.count = 0;
        const auto printRow = [&] {
            ++m_values.line;
            TBoundBand bound;
            if (column == 0) {
                // A stretched row is measured first; it is bound again when it moves to a new
                // page, so that it prints that page's number.
                if (band.stretched()) {
                    bound = bindBand(band);
                    const int page = m_values.page;
                    makeRoomFor(bound.height);
                    if (page != m_values.page)
                        bound = bindBand(band);
                } else {
                    makeRoomFor(band.height());
                    bound = bindBand(band);
                }
                rowTop = m_y;
                m_y += bound.height;
                m_columnHasRows = true;
            } else {
                bound = bindBand(band);
            }
            place(bound, columnLeft() + column * (band.columnWidth() + band.columnGap()), rowTop);
            ++m_values.count;
            column = (column + 1) % columns;
        };
        TReportDataSet *dataSet = band.dataSet();
        if (!dataSet) {
            printRow();
            return;
        }
        for (dataSet->first(); !dataSet->eof(); dataSet->next()) printRow();
    }

    void printSummary(const TReportBand &band)
    {
        TBoundBand bound = bindBand(band);
        const int page = m_values.page;
        makeRoomFor(bound.height);
        if (page != m_values.page)
            bound = bindBand(band);
        place(bound, columnLeft(), m_y);
        m_y += bound.height;
        m_columnHasRows = true;
    }

    TBoundBand bindBand(const TReportBand &band)
    {
        const double width = band.width() > 0 ? band.width() : MmToReportUnits(printableWidth());
        TBoundBand bound;
        bound.height = band.height();
        std::vector<TGrowth> growths;
        for (const auto &object : band.objects()) {
            std::unique_ptr<TReportView> printed = object->clone();
            printed->alignInBand(QSizeF(width, band.height()));
            if (m_report.beforePrint())
                m_report.beforePrint()(*printed);
            if (!printed->visible())
                continue;
            printed->bindValues(m_values);
            const double designedHeight = printed->height();
            printed->bindData(band.height());
            if (band.stretched() && !printed->followsBand())
                growths.push_back(
                    {printed.get(), printed->top(), printed->height() - designedHeight});
            bound.objects.push_back(std::move(printed));
        }
        ShiftBelowGrowth(growths);
        double stretchedHeight = bound.height;
        for (const TGrowth &growth : growths)
            stretchedHeight = std::max(stretchedHeight, growth.view->top() + growth.view->height());
        if (stretchedHeight > bound.height) {
            bound.height = stretchedHeight;
            for (const auto &printed : bound.objects) printed->followBandHeight(bound.height);
        }
        return bound;
    }

    void place(TBoundBand &bound, double x, double y)
    {
        for (auto &printed : bound.objects) {
            printed->moveBy(x, y);
            m_current.objects.push_back(std::move(printed));
        }
    }

    TReport &m_report;
    const TReportPage &m_page;
    TPreparedPageSink &m_sink;
    TReportValues &m_values;
    TPreparedPage m_current;
    double m_footerHeight = 0;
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
        TReportValues values;
        for (const auto &page : report.pages()) PagePreparer(report, *page, sink, values).run();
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
