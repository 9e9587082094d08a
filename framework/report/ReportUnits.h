#pragma once

namespace qv {

// Report positions and sizes are pixels of a 96-dpi screen; lengths of label formats and pages are
// millimetres.
inline constexpr double ReportUnitsPerInch = 96.0;
inline constexpr double ReportUnitsPerMm = 3.77953;

constexpr double MmToReportUnits(double mm)
{
    return mm * ReportUnitsPerMm;
}

}  // namespace qv
