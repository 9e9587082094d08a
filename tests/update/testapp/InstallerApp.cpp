// Installs staged files as the update wizard does, and dies by SIGKILL just before the rename
// that would put a new file at QV_TEST_KILL_AT (a path): an installation cut off at a point the
// test chooses. Arguments: the program's folder, the staging folder, then the files' names.
#include "framework/update/UpdateInstall.h"

#include <QByteArray>

#include <dlfcn.h>
#include <csignal>
#include <cstdlib>
#include <cstring>

// Every rename of the process comes here first, the installation's among them.
extern "C" int rename(const char *from, const char *to)
{
    const char *killAt = std::getenv("QV_TEST_KILL_AT");
    if (killAt && std::strcmp(to, killAt) == 0)
        std::raise(SIGKILL);
    using Rename = int (*)(const char *, const char *);
    static const auto real = reinterpret_cast<Rename>(dlsym(RTLD_NEXT, "rename"));
    return real(from, to);
}

int main(int argc, char **argv)
{
    if (argc < 4)
        return 2;
    QList<qv::UpdateFile> files;
    for (int i = 3; i < argc; ++i) files.append({QString::fromLocal8Bit(argv[i]), {}, 0, {}});
    const qv::UpdateInstallResult result = qv::InstallStagedFiles(
        QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]), files);
    return result.error == qv::UpdateInstallError::None ? 0 : 1;
}
