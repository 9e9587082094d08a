#include "framework/report/ReportBand.h"

#include "framework/report/BarcodeView.h"
#include "framework/report/MemoView.h"
#include "framework/report/PictureView.h"
#include "framework/report/Report.h"
#include "framework/report/ShapeView.h"

namespace qv {

TReportBand::TReportBand(TReport &report, TBandKind kind)
    : m_report(report),
      m_kind(kind),
      m_name(report.uniqueName(kind == TBandKind::PageHeader ? QStringLiteral("PageHeader")
                                                             : QStringLiteral("MasterData")))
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
    return add<TMemoView>(QStringLiteral("Memo"));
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

}  // namespace qv
