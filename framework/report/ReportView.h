#pragma once

#include <QDateTime>
#include <QRectF>
#include <QSharedData>
#include <QSharedDataPointer>
#include <QSizeF>
#include <QString>

#include <memory>

class QPainter;

namespace qv {

// How an object follows its band's size: Client fills the whole band, Bottom stands on its
// bottom edge, Width spans its whole width.
enum class TViewAlign { None, Client, Bottom, Width };

// What a printed text can name in square brackets, for the row being printed: [Date] and [Time]
// of the preparation, [Page] (counted from 1), [Line] (the row's number in its data band, from 1)
// and [COUNT(0)] (the rows the data band has printed so far).
struct TReportValues {
    int page = 0;
    int line = 0;
    int count = 0;

    // In the current locale's short forms, of the moment first asked for, so that every page
    // of one preparation shows the same.
    QString date() const;
    QString time() const;

private:
    const QDateTime &now() const;

    mutable QDateTime m_now;
};

// An object printed on a band: memo, barcode, picture or shape. Positions are report units from
// the band's top-left corner; in a prepared page, from the page's. Nothing clips an object to its
// band or to the page's margins.
class TReportView {
public:
    virtual ~TReportView() = default;
    TReportView &operator=(const TReportView &) = delete;

    // The copy that preparation binds to one row and places on a page.
    virtual std::unique_ptr<TReportView> clone() const = 0;
    // Takes the values of the row being printed; called before bindData.
    virtual void bindValues(const TReportValues &values);
    // Takes the data of the current row. bandHeight is the height of the band printing it.
    // Throws EReportError (or a conversion error) when the object cannot be printed with it.
    virtual void bindData(double bandHeight);
    // Paints with a painter whose units are report units.
    virtual void paint(QPainter &painter) const = 0;
    // True when the object takes its size from its band's (filling it, standing on its bottom),
    // so that a stretched band does not grow to hold it.
    virtual bool followsBand() const;
    // Follows a band that grew to the height.
    virtual void followBandHeight(double bandHeight);

    const QString &name() const { return m_identity->name; }
    void setName(const QString &name) { m_identity->name = name; }
    int tag() const { return m_identity->tag; }
    void setTag(int tag) { m_identity->tag = tag; }
    bool visible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }

    double left() const { return m_left; }
    void setLeft(double left) { m_left = left; }
    double top() const { return m_top; }
    void setTop(double top) { m_top = top; }
    double width() const { return m_width; }
    void setWidth(double width) { m_width = width; }
    double height() const { return m_height; }
    void setHeight(double height) { m_height = height; }
    QRectF rect() const { return QRectF(m_left, m_top, m_width, m_height); }
    void moveBy(double dx, double dy);

    TViewAlign align() const { return m_identity->align; }
    void setAlign(TViewAlign align) { m_identity->align = align; }
    // Gives an object that follows its band the place its alignment asks for in a band of that
    // size; an object without alignment keeps its place.
    void alignInBand(const QSizeF &bandSize);

protected:
    TReportView() = default;
    TReportView(const TReportView &) = default;

private:
    // What the copies printed from one design object keep alike; they share it until one of them
    // changes it, so that the millions of objects of a long report each take little room.
    struct TViewIdentity : QSharedData {
        QString name;
        int tag = 0;
        TViewAlign align = TViewAlign::None;
    };

    QSharedDataPointer<TViewIdentity> m_identity{new TViewIdentity};
    double m_left = 0;
    double m_top = 0;
    double m_width = 0;
    double m_height = 0;
    bool m_visible = true;
};

}  // namespace qv
