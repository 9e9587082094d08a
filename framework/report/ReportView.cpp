#include "framework/report/ReportView.h"

#include <QLocale>

namespace qv {

QString TReportValues::date() const
{
    return QLocale().toString(now().date(), QLocale::ShortFormat);
}

QString TReportValues::time() const
{
    return QLocale().toString(now().time(), QLocale::ShortFormat);
}

const QDateTime &TReportValues::now() const
{
    if (!m_now.isValid())
        m_now = QDateTime::currentDateTime();
    return m_now;
}

void TReportView::bindValues(const TReportValues &) {}

void TReportView::bindData(double) {}

bool TReportView::followsBand() const
{
    return align() == TViewAlign::Client || align() == TViewAlign::Bottom;
}

void TReportView::followBandHeight(double bandHeight)
{
    if (align() == TViewAlign::Client || align() == TViewAlign::Bottom)
        alignInBand(QSizeF(m_width, bandHeight));
}

void TReportView::moveBy(double dx, double dy)
{
    m_left += dx;
    m_top += dy;
}

void TReportView::alignInBand(const QSizeF &bandSize)
{
    switch (align()) {
        case TViewAlign::None:
            break;
        case TViewAlign::Client:
            m_left = 0;
            m_top = 0;
            m_width = bandSize.width();
            m_height = bandSize.height();
            break;
        case TViewAlign::Bottom:
            m_top = bandSize.height() - m_height;
            break;
        case TViewAlign::Width:
            m_left = 0;
            m_width = bandSize.width();
            break;
    }
}

}  // namespace qv
