#include "framework/report/PdfSyntax.h"

#include <QPainterPath>

#include <charconv>

namespace qv {

void AppendPdfNumber(QByteArray &out, double value)
{
    char text[32];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    if (error != std::errc()) {
        out.append('0');
        return;
    }
    const char *last = end;
    while (last[-1] == '0') --last;
    if (last[-1] == '.')
        --last;
    if (last - text == 2 && text[0] == '-' && text[1] == '0') {
        out.append('0');
        return;
    }
    out.append(text, last - text);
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
