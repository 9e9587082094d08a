#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

class QIODevice;

namespace qv {

// A settings file in the Windows INI layout, read and written the way the Windows profile routines
// do, so files carried over from older installations keep their meaning:
// - section and key names match without regard to letter case or surrounding blanks;
// - Booleans are written "1"/"0" and read as integers, any non-zero value meaning true;
// - integers are read in decimal, or in hexadecimal with a "$" or "0x" prefix (hexadecimal wraps
//   to negative like a 32-bit value); an unreadable value gives the caller's default;
// - floating-point values always use "." as decimal separator, whatever the user's locale.
// Lines this class does not own (unknown keys, sections, comments) survive a rewrite unchanged,
// and saving replaces the file atomically.
class IniFile {
public:
    IniFile() = default;
    // Loads the file when it exists; a missing or unreadable file reads as empty.
    explicit IniFile(const QString &path);

    void load(QIODevice &device);
    // Writes to the path given at construction, atomically (WriteFileAtomically): a failed write
    // leaves the old file as it was. False with the reason in errorMessage on failure.
    bool save(QString &errorMessage) const;
    void save(QIODevice &device) const;

    const QString &path() const { return m_path; }

    bool hasKey(const QString &section, const QString &key) const;
    QStringList sections() const;

    QString readString(const QString &section, const QString &key, const QString &fallback) const;
    int readInteger(const QString &section, const QString &key, int fallback) const;
    bool readBool(const QString &section, const QString &key, bool fallback) const;
    double readFloat(const QString &section, const QString &key, double fallback) const;

    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);
    void writeFloat(const QString &section, const QString &key, double value);

    // The integer reading rule on its own, for values that do not come from a file.
    static bool parseInteger(const QString &text, int &value);

private:
    struct Line {
        enum Kind { Section, Entry, Other } kind;
        QString name;   // section or key name as written
        QString value;  // entry value as written (after the "=")
        QString raw;    // the whole line as read, for lines kept verbatim
    };

    QByteArray contents() const;
    // Index of the section's header line, or -1.
    int findSection(const QString &section) const;
    // Index of the key's entry line inside the section starting at sectionIndex, or -1.
    int findKey(int sectionIndex, const QString &key) const;
    const QString *findValue(const QString &section, const QString &key) const;

    QString m_path;
    std::vector<Line> m_lines;
};

}  // namespace qv
