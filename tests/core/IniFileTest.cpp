#include <gtest/gtest.h>

#include "framework/core/FormatSettings.h"
#include "framework/core/IniFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using qv::IniFile;

namespace {

IniFile fromText(const QByteArray &text)
{
    QBuffer buffer;
    buffer.setData(text);
    buffer.open(QIODevice::ReadOnly);
    IniFile file;
    file.load(buffer);
    return file;
}

QByteArray toText(const IniFile &file)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    file.save(buffer);
    return buffer.data();
}

}  // namespace

TEST(IniFile, NamesMatchWithoutRegardToCaseOrSurroundingBlanks)
{
    const IniFile file =
        fromText("[ Thermal Printer ]\n  Print Logo  = 1\n[general]\nform scale=80\n");
    EXPECT_TRUE(file.readBool("Thermal Printer", "Print Logo", false));
    EXPECT_TRUE(file.readBool("thermal printer ", "PRINT LOGO", false));
    EXPECT_EQ(file.readInteger("General", "Form Scale", 100), 80);
}

TEST(IniFile, IntegersFollowTheProfileRules)
{
    struct Case {
        const char *stored;
        int expected;
    } cases[] = {
        {"42", 42},         {" 12 ", 12},  {"+7", 7},
        {"-5", -5},         {"0x64", 100}, {"0X64", 100},
        {"$64", 100},       {"-$10", -16}, {"$FF000005", -16777211},
        {"0xFFFFFFFF", -1}, {"abc", 99},   {"", 99},
        {"12abc", 99},      {"1.5", 99},   {"99999999999", 99},
        {"$1FFFFFFFF", 99}, {"0x", 99},    {"--1", 99},
        {"\"17\"", 17},
    };
    for (const Case &c : cases) {
        const IniFile file = fromText(QByteArray("[S]\nK=") + c.stored + "\n");
        EXPECT_EQ(file.readInteger("S", "K", 99), c.expected) << c.stored;
    }
}

TEST(IniFile, BooleansAreIntegersWhereAnyNonZeroIsTrue)
{
    const IniFile file = fromText("[S]\nzero=0\ntwo=2\nminus=-1\ntext=yes\n");
    EXPECT_FALSE(file.readBool("S", "zero", true));
    EXPECT_TRUE(file.readBool("S", "two", false));
    EXPECT_TRUE(file.readBool("S", "minus", false));
    EXPECT_TRUE(file.readBool("S", "text", true));
    EXPECT_FALSE(file.readBool("S", "text", false));
    EXPECT_TRUE(file.readBool("S", "missing", true));

    IniFile written;
    written.writeBool("S", "on", true);
    written.writeBool("S", "off", false);
    EXPECT_EQ(toText(written), "[S]\non=1\noff=0\n");
}

TEST(IniFile, FloatsUseAPointWhateverTheCurrentFormat)
{
    qv::SetSystemFormatSettings();
    const IniFile file = fromText("[Print]\nLine Thickness=0.75\nComma=0,75\n");
    EXPECT_DOUBLE_EQ(file.readFloat("Print", "Line Thickness", 0.5), 0.75);
    EXPECT_DOUBLE_EQ(file.readFloat("Print", "Comma", 0.5), 0.5);

    IniFile written;
    written.writeFloat("Print", "Line Thickness", 0.75);
    EXPECT_EQ(toText(written), "[Print]\nLine Thickness=0.75\n");
}

TEST(IniFile, RewritingKeepsWhatItDoesNotOwn)
{
    IniFile file = fromText(
        "; made by hand\n[General]\nLanguage=1\nFuture Key=keep me\n\n"
        "[Other]\nx=1\n");
    file.writeInteger("general", "LANGUAGE", 2);
    file.writeString("General", "Server Name", "host:16000");
    file.writeString("New", "Key", "v");
    EXPECT_EQ(toText(file),
              "; made by hand\n[General]\nLanguage=2\nFuture Key=keep me\n"
              "Server Name=host:16000\n\n[Other]\nx=1\n[New]\nKey=v\n");
}

TEST(IniFile, ValuesAreUnquotedAndCannotBreakTheirLine)
{
    const IniFile quoted = fromText("[S]\nA=\"with blanks \"\nB='x'\nC=\"half\n");
    EXPECT_EQ(quoted.readString("S", "A", ""), "with blanks ");
    EXPECT_EQ(quoted.readString("S", "B", ""), "x");
    EXPECT_EQ(quoted.readString("S", "C", ""), "\"half");

    IniFile file;
    file.writeString("S", "Message", "line one\nInjected=1");
    const IniFile reread = fromText(toText(file));
    EXPECT_FALSE(reread.hasKey("S", "Injected"));
    EXPECT_EQ(reread.readString("S", "Message", ""), "line one Injected=1");
}

TEST(IniFile, ReadsFilesWrittenOnWindows)
{
    const IniFile crlf = fromText("[General]\r\nUsername=Zo\xe9\r\n");
    EXPECT_EQ(crlf.readString("General", "Username", ""), QString::fromUtf8("Zoé"));

    const IniFile utf8 = fromText("\xEF\xBB\xBF[General]\nUsername=Zo\xc3\xa9\n");
    EXPECT_EQ(utf8.readString("General", "Username", ""), QString::fromUtf8("Zoé"));

    QByteArray utf16("\xFF\xFE", 2);
    const QString text = QStringLiteral("[General]\r\nUsername=Zo\u00e9\r\n");
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    EXPECT_EQ(fromText(utf16).readString("General", "Username", ""), QString::fromUtf8("Zoé"));
}

TEST(IniFile, SaveReplacesTheFileAtomically)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("AppSystem.ini");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("[General]\nLanguage=1\n");
    }
    IniFile file(path);
    file.writeInteger("General", "Language", 2);
    QString error;
    ASSERT_TRUE(file.save(error)) << error.toStdString();
    EXPECT_EQ(IniFile(path).readInteger("General", "Language", 0), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"AppSystem.ini"});

    // A folder that cannot take the new file: the old content stays and the reason is given.
    IniFile unwritable(dir.filePath("missing/AppSystem.ini"));
    unwritable.writeInteger("General", "Language", 3);
    EXPECT_FALSE(unwritable.save(error));
    EXPECT_FALSE(error.isEmpty());
}
