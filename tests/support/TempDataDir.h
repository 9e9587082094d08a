#pragma once

#include "framework/core/AppEnvironment.h"

#include <QFile>
#include <QTemporaryDir>

namespace qv::test {

// Points DataDir and UserDataDir at a fresh temporary folder for one test, and back afterwards.
class TempDataDir {
public:
    TempDataDir() : m_savedData(DataDir), m_savedUser(UserDataDir)
    {
        DataDir = m_dir.path() + u'/';
        UserDataDir = DataDir;
    }
    ~TempDataDir()
    {
        DataDir = m_savedData;
        UserDataDir = m_savedUser;
    }

    QString path(const QString &fileName) const { return DataDir + fileName; }

    void write(const QString &fileName, const QByteArray &content) const
    {
        QFile file(path(fileName));
        if (file.open(QIODevice::WriteOnly))
            file.write(content);
    }

    QByteArray read(const QString &fileName) const
    {
        QFile file(path(fileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    QString m_savedData;
    QString m_savedUser;
};

}  // namespace qv::test
