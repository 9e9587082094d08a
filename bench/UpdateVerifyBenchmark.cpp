// How long checking a downloaded update file against its signed size and SHA-256 takes: a 100 MB
// file of random bytes in a temporary folder (so on the same disk as an install would be), read
// back and hashed by FileMatchesDigest. The first run is cold only as far as the page cache has
// dropped the file; the goal is the warm case the downloader meets right after writing it.

#include "framework/update/UpdateVerify.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace qv;

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 10;
    constexpr qint64 Size = 100 * 1000 * 1000;
    QTemporaryDir dir;
    const QString path = dir.filePath("download.bin");
    QByteArray data(Size, Qt::Uninitialized);
    QRandomGenerator generator(42);
    generator.fillRange(reinterpret_cast<quint32 *>(data.data()), Size / 4);
    const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != Size || !file.flush()) {
        std::fputs("cannot write the test file\n", stderr);
        return 1;
    }
    file.close();
    data.clear();

    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!FileMatchesDigest(path, Size, digest)) {
            std::fputs("the digest did not match\n", stderr);
            return 1;
        }
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    std::printf("verify 100 MB: first %.1f ms, median %.1f ms, worst %.1f ms (%d runs)\n", ms[0],
                sorted[sorted.size() / 2], sorted.back(), runs);
    return sorted[sorted.size() / 2] < 500 ? 0 : 2;
}
