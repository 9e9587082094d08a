// A small program the update tests install and replace: it prints the version it was built as.
// Like the program, it first undoes an installation that was interrupted.
#include "framework/update/InstallJournal.h"

#include <cstdio>

int main(int, char **argv)
{
    qv::RecoverInstallAtStart(argv);
    std::puts(QV_TEST_APP_VERSION);
    return 0;
}
