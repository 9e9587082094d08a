#pragma once

#include <QString>

namespace qv {

// Version values the product sets first thing at start-up; the framework builds the display name
// and checks the data against them.
extern QString VersionText;
extern QString BuildText;
extern double ProgramVersionNumber;
extern double DataVersionNumber;

struct FileVersion {
    int major = 0;
    int minor = 0;
    int release = 0;
    int build = 0;
};

// The program's own file version, fixed at build time (never 0).
FileVersion ProgramFileVersion();

// A file's version as "3.02.04.0". Only the program's own executable (an empty name, or its
// path) carries version information here; any other file gives an empty text.
QString GetFileVersionText(const QString &fileName);
// The same as major + minor / 100 + release / 10000 (3.0204); 0 without version information.
double GetFileVersionNumber(const QString &fileName);

// Versions travel as floating-point numbers with four decimals (3.0204). They are compared as
// whole ten-thousandths, since 3.0202 has no exact binary form and a float comparison could run a
// migration twice or skip it.
qint64 VersionTenThousandths(double version);

}  // namespace qv
