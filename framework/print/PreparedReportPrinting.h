#pragma once

class QPrinter;

namespace qv {

struct TPreparedReport;

// Paints every page of the report on the printer as prepared, one sheet per page, each at its
// real size from the paper's corner. False when the job could not be started or failed.
bool PrintPreparedReport(QPrinter &printer, const TPreparedReport &report);

}  // namespace qv
