#include "framework/report/ReportBand.h"

#include "framework/report/BarcodeView.h"
#include "framework/report/LineView.h"
#include "framework/report/MemoView.h"
#include "framework/report/PictureView.h"
#include "framework/report/Report.h"
#include "framework/report/ShapeView.h"

namespace qv {

namespace {

QString NamePrefix(TBandKind kind)
{
    switch (kind) {
        case TBandKind::PageHeader:
            return QStringLiteral("PageHeader");
        case TBandKind::ColumnHeader:
            return QStringLiteral("ColumnHeader");
        case TBandKind::MasterData:
            break;
        case TBandKind::PageFooter:
            return QStringLiteral("PageFooter");
        case TBandKind::ReportSummary:
            return QStringLiteral("ReportSummary");
    }
    return QStringLiteral("MasterData");
}

}  // namespace

TReportBand::TReportBand(TReport &report, TBandKind kind)
    : m_report(report), m_kind(kind), m_name(report.uniqueName(NamePrefix(kind)))
{
}

TReportBand::~TReportBand() = default;

template <typename View>
View &TReportBand::add(const QString &namePrefix)
{
    auto view = std::make_unique<View>();
    view->setName(m_report.uniqueName(namePrefix));
    View &added = *view;
    m_objects.push_back(std::move(view));
    return added;
}

TMemoView &TReportBand::addMemo()
{
    TMemoView &memo = add<TMemoView>(QStringLiteral("Memo"));
    memo.font() = m_font;
    return memo;
}

TBarcodeView &TReportBand::addBarcode()
{
    return add<TBarcodeView>(QStringLiteral("Barcode"));
}

TPictureView &TReportBand::addPicture()
{
    return add<TPictureView>(QStringLiteral("Picture"));
}

TShapeView &TReportBand::addShape()
{
    return add<TShapeView>(QStringLiteral("Shape"));
}

TLineView &TReportBand::addLine()
{
    return add<TLineView>(QStringLiteral("Line"));
}

}  // namespace qv
