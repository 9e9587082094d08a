#include "framework/report/PdfSyntax.h"

#include <QPainterPath>

#include <charconv>
#include <cmath>

namespace qv {

void AppendPdfNumber(QByteArray &out, double value)
{
    // In thousandths, as whole numbers: a long list writes tens of millions of numbers, and
    // formatting them as integers is several times quicker than as floating point.
    const double thousandths = std::round(value * 1000);
    if (!(std::abs(thousandths) < 1e15)) {
        out.append('0');
        return;
    }
    long long whole = static_cast<long long>(thousandths);
    char text[32];
    char *end = text;
    if (whole < 0) {
        *end++ = '-';
        whole = -whole;
    }
    end = std::to_chars(end, text + sizeof text, whole / 1000).ptr;
    int fraction = int(whole % 1000);
    if (fraction != 0) {
        *end++ = '.';
        const char digits[3] = {char('0' + fraction / 100), char('0' + fraction / 10 % 10),
                                char('0' + fraction % 10)};
        int count = 3;
        while (digits[count - 1] == '0') --count;
        for (int i = 0; i < count; ++i) *end++ = digits[i];
    } else if (whole == 0) {
        end = text;
        *end++ = '0';
    }
    out.append(text, end - text);
}

QByteArray PdfNumber(double value)
{
    QByteArray number;
    AppendPdfNumber(number, value);
    return number;
}

void AppendPdfPath(QByteArray &out, const QPainterPath &path)
{
    const auto point = [&out](double x, double y) {
        AppendPdfNumber(out, x);
        out.append(' ');
        AppendPdfNumber(out, y);
        out.append(' ');
    };
    QPointF start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element &element = path.elementAt(i);
        switch (element.type) {
            case QPainterPath::MoveToElement:
                start = element;
                point(element.x, element.y);
                out += "m ";
                break;
            case QPainterPath::LineToElement:
                point(element.x, element.y);
                out += "l ";
                break;
            case QPainterPath::CurveToElement:
                if (i + 2 < path.elementCount()) {
                    point(element.x, element.y);
                    point(path.elementAt(i + 1).x, path.elementAt(i + 1).y);
                    point(path.elementAt(i + 2).x, path.elementAt(i + 2).y);
                    out += "c ";
                }
                i += 2;
                break;
            case QPainterPath::CurveToDataElement:
                break;
        }
        // A subpath back at its start is closed, so that its corner is joined when stroked.
        const bool subpathEnds = i + 1 >= path.elementCount() ||
                                 path.elementAt(i + 1).type == QPainterPath::MoveToElement;
        if (subpathEnds && i > 0 && i < path.elementCount() && QPointF(path.elementAt(i)) == start)
            out += "h ";
    }
}

}  // namespace qv
