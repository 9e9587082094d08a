#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace qv::test {

// Where a screenshot test draws its pictures: QV_SCREENSHOT_DIR when it is set (the pictures of
// docs/images come from there), else a folder of its own that goes away with the test.
class ScreenshotFolder {
public:
    QString path(const QString &fileName) const
    {
        const QString folder = qEnvironmentVariableIsSet("QV_SCREENSHOT_DIR")
                                   ? qEnvironmentVariable("QV_SCREENSHOT_DIR")
                                   : m_temporary.path();
        return QDir(folder).filePath(fileName);
    }

private:
    QTemporaryDir m_temporary;
};

}  // namespace qv::test
