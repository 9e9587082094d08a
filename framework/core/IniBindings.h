#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

namespace qv {

class IniFile;

// Ties settings variables to their INI keys once, so reading, writing and resetting a settings
// block cannot drift apart. Bindings keep references: the variables must outlive the object.
class IniBindings {
public:
    void addBool(const QString &section, const QString &key, bool &variable, bool fallback);
    void addInteger(const QString &section, const QString &key, int &variable, int fallback);
    // A setting with a range: a value read outside it is brought to the nearer bound, so a
    // hand-edited or damaged file cannot hand the program a value its editor would refuse.
    void addInteger(const QString &section, const QString &key, int &variable, int fallback,
                    int minimum, int maximum);
    // Kept in an unsigned byte: the integer read is cut to its low 8 bits.
    void addByte(const QString &section, const QString &key, uint8_t &variable, uint8_t fallback);
    // Kept in an unsigned 16-bit word: the integer read is cut to its low 16 bits.
    void addWord(const QString &section, const QString &key, uint16_t &variable, uint16_t fallback);
    void addText(const QString &section, const QString &key, QString &variable,
                 const QString &fallback);
    // A text the program only reads: writing leaves the file's line as it stands, or missing, so
    // a default that may change from one build to the next is never frozen into the file.
    void addReadOnlyText(const QString &section, const QString &key, QString &variable,
                         const QString &fallback);
    void addFloat(const QString &section, const QString &key, double &variable, double fallback);
    // As the ranged integer; a value that is not a finite number reads as the default.
    void addFloat(const QString &section, const QString &key, double &variable, double fallback,
                  double minimum, double maximum);

    // Every variable takes its file value, or its default when the key is missing or unreadable.
    void read(const IniFile &file) const;
    void write(IniFile &file) const;
    void resetToDefaults() const;

private:
    struct Binding {
        std::function<void(const IniFile &)> read;
        std::function<void(IniFile &)> write;
        std::function<void()> reset;
    };
    template <typename T, typename Reader, typename Writer, typename Limit>
    void bind(const QString &section, const QString &key, T &variable, T fallback, Reader read,
              Writer write, Limit limit);
    template <typename T, typename Reader, typename Writer>
    void bind(const QString &section, const QString &key, T &variable, T fallback, Reader read,
              Writer write);

    std::vector<Binding> m_bindings;
};

}  // namespace qv
