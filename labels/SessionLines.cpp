#include "labels/SessionLines.h"

#include <algorithm>

#include "framework/core/DateTime.h"
#include "framework/core/Format.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/OemText.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/TextRoutines.h"
#include "framework/core/Translation.h"
#include "framework/print/Receipt.h"
#include "framework/report/ReportRecord.h"

namespace qv {

namespace {

QString Dashes()
{
    return QString(std::max(AppSystemSettings.PrinterWidth - 1, 0), u'-');
}

QString FieldName(const char *prefix, int number)
{
    return QStringLiteral("%1%2").arg(QLatin1String(prefix)).arg(number);
}

}  // namespace

void TSessionLines::AddSessionLines(const TReportRecord &format, const TReportRecord &item)
{
    const int half = std::max((AppSystemSettings.PrinterWidth - 2) / 2, 0);
    for (int a = 1; a <= 7; a += 2) {
        const int b = a + 1;
        const bool printed = format.boolean(FieldName("PrintField", a)) ||
                             format.boolean(FieldName("PrintField", b));
        // As the receipt printer's code page spells them, so the second column stays in place.
        const QString first = OemSpelling(item.text(FieldName("Field", a)));
        const QString second = OemSpelling(item.text(FieldName("Field", b)));
        if (printed && (!first.isEmpty() || !second.isEmpty()))
            append(PadRight(first, half, u' ') + u' ' + PadRight(second, half, u' '));
    }
    append(Dashes());
}

void TSessionLines::append(const QString &line)
{
    m_lines << line.left(LineLength);
}

bool PrintSessionReport(const TSessionLines &session)
{
    const bool started = StartReceipt(QString(), QString());
    PrintWrapped(Dashes(), true, false);
    PrintWrapped(Format(_("Date: %s"), {DateToStr(Now())}), true, false);
    PrintWrapped(Dashes(), true, false);
    for (const QString &line : session.lines()) PrintWrapped(line, true, false);
    const bool complete = EndReceipt(false);
    if (!started)
        ShowErrorBox(_("The session report cannot be printed."),
                     _("The receipt printer could not start the job."), false);
    else if (!complete)
        ShowErrorBox(_("The session report cannot be printed."),
                     _("The receipt printer did not take the whole report."), false);
    return started && complete;
}

}  // namespace qv
