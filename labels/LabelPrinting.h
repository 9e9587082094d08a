#pragma once

class QString;

namespace qv {

class TLabelReport;
class TReportRecord;
class TSessionLines;

// The Print command: sends the label the main window shows, as it was prepared, to the printer
// of the format's label-printer slot with the format's paper and orientation (the printer's own
// when the format says "Do not override"; a paper size beyond what a label can hold is read as its
// limit, as the label was built). The print dialog comes first when "Show Label Printer
// Dialog" is set: it opens with that paper, orientation and the copies chosen, and only what the
// user changes there differs from a print without it. Each copy of a job that was sent adds the
// item's session lines; a cancelled dialog or a failed job adds none. A label that failed to build
// is refused with a message that gives the build's reason. Returns the number of copies sent.
// A label sent to another printer than its format names, that one not being installed, sets
// printerNotice to a sentence saying where it went (else it is emptied).
int PrintLabel(const TLabelReport &label, const TReportRecord &format, const TReportRecord &item,
               int copies, TSessionLines &session, QString *printerNotice = nullptr);

}  // namespace qv
