// A small program the update tests install and replace: it prints the version it was built as.
// Like the program, it first undoes an installation that was interrupted.
#include "framework/update/InstallJournal.h"

#include <cstdio>

int main(int, char **argv)
{
    qv::RecoverInstallAtStart(argv);
    const QString recovery = qv::TakeInstallRecoveryReport();
    if (!recovery.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(recovery));
    std::puts(QV_TEST_APP_VERSION);
    return 0;
}
