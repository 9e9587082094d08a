#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "framework/core/FileRoutines.h"
#include "tests/support/FileSizeLimit.h"

using namespace qv;

namespace {

class FileRoutines : public ::testing::Test {
protected:
    QString write(const QString &name, const QByteArray &content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return path;
    }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    QTemporaryDir m_dir;
};

TEST_F(FileRoutines, FileIsEmpty)
{
    EXPECT_TRUE(FileIsEmpty(write("empty.txt", "")));
    EXPECT_FALSE(FileIsEmpty(write("one.txt", "x")));
    EXPECT_FALSE(FileIsEmpty(m_dir.filePath("missing.txt")));
    EXPECT_FALSE(FileIsEmpty(QString()));
}

TEST_F(FileRoutines, ResetGridLayoutFileUngroupsAndUnsorts)
{
    const struct {
        const char *name;
        QByteArray before;
        QByteArray after;
    } cases[] = {
        {"grouped", "[Main]\nGroupByBox=\"True\"\n[Column1]\nGroupIndex=0\nWidth=80\n",
         "[Main]\nGroupByBox=\"False\"\n[Column1]\nGroupIndex=-1\nWidth=80\n"},
        {"sorted twice on a line",
         "Column SortOrder=\"soAscending\" Key SortOrder=\"soAscending\"\n",
         "Column SortOrder=\"soNone\" Key SortOrder=\"soNone\"\n"},
        {"windows line endings",
         "GroupByBox=\"True\"\r\nGroupIndex=0\r\nSortOrder=\"soAscending\"\r\n",
         "GroupByBox=\"False\"\r\nGroupIndex=-1\r\nSortOrder=\"soNone\"\r\n"},
        {"no final line break", "GroupIndex=0", "GroupIndex=-1"},
        {"only whole lines match",
         " GroupByBox=\"True\"\nGroupIndex=00\nGroupIndex=0 \nSortOrder=\"soDescending\"\n",
         " GroupByBox=\"True\"\nGroupIndex=00\nGroupIndex=0 \nSortOrder=\"soDescending\"\n"},
        {"other bytes kept", "Caption=\"Pr\xE9x \xC3\xA9\"\nGroupIndex=0\n",
         "Caption=\"Pr\xE9x \xC3\xA9\"\nGroupIndex=-1\n"},
        {"empty", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = write("layout.ini", c.before);
        ResetGridLayoutFile(path);
        EXPECT_EQ(read(path), c.after);
    }
}

TEST_F(FileRoutines, ResetGridLayoutFileIgnoresWhatItCannotRewrite)
{
    const QString missing = m_dir.filePath("missing.ini");
    ResetGridLayoutFile(missing);
    EXPECT_FALSE(QFile::exists(missing));

    ResetGridLayoutFile(m_dir.path());
    EXPECT_TRUE(QDir(m_dir.path()).exists());

    // A full disk: the layout stays as it was, whole.
    const QByteArray grouped = "[Main]\nGroupByBox=\"True\"\n[Column1]\nGroupIndex=0\nWidth=80\n";
    const QString path = write("layout.ini", grouped);
    {
        const test::FileSizeLimit fullDisk(8);
        ResetGridLayoutFile(path);
    }
    EXPECT_EQ(read(path), grouped);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"layout.ini"});
}

}  // namespace

TEST(SafeFileName, KeepsLettersAndReplacesWhatAFolderOrAShellCouldTakeApart)
{
    const struct {
        QString name;
        QString expected;
    } cases[] = {
        {"Label List", "Label List"},
        {"Liste des étiquettes (Noël)", "Liste des étiquettes (Noël)"},
        // Decomposed accents come out composed; a mark with no letter before it goes.
        {QStringLiteral("Pre\u0301sentoir"), "Présentoir"},
        {QStringLiteral("\u0301a"), "_a"},
        {"Étiquettes 🏷️ / Ценник", "Étiquettes __ _ Ценник"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"line\nbreak\ttab", "line_break_tab"},
        {"  .hidden.  ", "hidden"},
        {"…", "_"},
        {"", "Report"},
        {" ... ", "Report"},
        {QString(300, u'x'), QString(100, u'x')},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SafeFileName(c.name, QStringLiteral("Report")), c.expected)
            << c.name.toStdString();
}
