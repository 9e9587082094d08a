#pragma once

class QPrinter;

namespace qv {

struct TPreparedReport;

// Paints every page of the report on the printer as prepared, one sheet per page, each at its
// real size from the paper's corner. A CUPS queue makes the printer's copies from one painting;
// for an output that does not (Qt's PDF output, a file), every copy is painted, all the pages of
// one after the other. False when the job could not be started or failed.
bool PrintPreparedReport(QPrinter &printer, const TPreparedReport &report);

}  // namespace qv
