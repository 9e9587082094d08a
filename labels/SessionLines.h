#pragma once

#include <QStringList>

namespace qv {

class TReportRecord;

// The lines of the session report: what every printed label recorded, kept in memory from the
// opening of the main window to the end of the program and never emptied.
class TSessionLines {
public:
    // A line holds at most this many characters; the rest is cut.
    static constexpr int LineLength = 40;

    // One copy's lines: fields 1 to 8 of the item in pairs, each pair that the format prints and
    // the item fills as one line of two columns of ("Printer Width" - 2) / 2 characters, then a
    // line of "Printer Width" - 1 dashes.
    void AddSessionLines(const TReportRecord &format, const TReportRecord &item);

    const QStringList &lines() const { return m_lines; }

private:
    void append(const QString &line);

    QStringList m_lines;
};

// The Session Report command: the business name, the date and every session line on the receipt
// printer. Tells the user when the receipt could not be started or was cut short, and then
// returns false.
bool PrintSessionReport(const TSessionLines &session);

}  // namespace qv
