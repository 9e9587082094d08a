#include "framework/core/IniBindings.h"

#include "framework/core/IniFile.h"

#include <algorithm>
#include <cmath>

namespace qv {

// read and write are IniFile's member functions for the stored kind of value; narrower variables
// keep the low bits of the integer read, as the settings files have always been read. limit
// gives the value to keep for the one read.
template <typename T, typename Reader, typename Writer, typename Limit>
void IniBindings::bind(const QString &section, const QString &key, T &variable, T fallback,
                       Reader read, Writer write, Limit limit)
{
    m_bindings.push_back({[=, &variable](const IniFile &file) {
                              variable =
                                  limit(static_cast<T>((file.*read)(section, key, fallback)));
                          },
                          [=, &variable](IniFile &file) { (file.*write)(section, key, variable); },
                          [&variable, fallback] { variable = fallback; }});
}

template <typename T, typename Reader, typename Writer>
void IniBindings::bind(const QString &section, const QString &key, T &variable, T fallback,
                       Reader read, Writer write)
{
    bind(section, key, variable, fallback, read, write, [](T value) { return value; });
}

void IniBindings::addBool(const QString &section, const QString &key, bool &variable, bool fallback)
{
    bind(section, key, variable, fallback, &IniFile::readBool, &IniFile::writeBool);
}

void IniBindings::addInteger(const QString &section, const QString &key, int &variable,
                             int fallback)
{
    bind(section, key, variable, fallback, &IniFile::readInteger, &IniFile::writeInteger);
}

void IniBindings::addInteger(const QString &section, const QString &key, int &variable,
                             int fallback, int minimum, int maximum)
{
    bind(section, key, variable, fallback, &IniFile::readInteger, &IniFile::writeInteger,
         [=](int value) { return std::clamp(value, minimum, maximum); });
}

void IniBindings::addByte(const QString &section, const QString &key, uint8_t &variable,
                          uint8_t fallback)
{
    bind(section, key, variable, fallback, &IniFile::readInteger, &IniFile::writeInteger);
}

void IniBindings::addWord(const QString &section, const QString &key, uint16_t &variable,
                          uint16_t fallback)
{
    bind(section, key, variable, fallback, &IniFile::readInteger, &IniFile::writeInteger);
}

void IniBindings::addText(const QString &section, const QString &key, QString &variable,
                          const QString &fallback)
{
    bind(section, key, variable, fallback, &IniFile::readString, &IniFile::writeString);
}

void IniBindings::addReadOnlyText(const QString &section, const QString &key, QString &variable,
                                  const QString &fallback)
{
    m_bindings.push_back({[=, &variable](const IniFile &file) {
                              variable = file.readString(section, key, fallback);
                          },
                          [](IniFile &) {}, [&variable, fallback] { variable = fallback; }});
}

void IniBindings::addFloat(const QString &section, const QString &key, double &variable,
                           double fallback)
{
    bind(section, key, variable, fallback, &IniFile::readFloat, &IniFile::writeFloat);
}

void IniBindings::addFloat(const QString &section, const QString &key, double &variable,
                           double fallback, double minimum, double maximum)
{
    bind(section, key, variable, fallback, &IniFile::readFloat, &IniFile::writeFloat,
         [=](double value) {
             return std::isfinite(value) ? std::clamp(value, minimum, maximum) : fallback;
         });
}

void IniBindings::read(const IniFile &file) const
{
    for (const Binding &binding : m_bindings) binding.read(file);
}

void IniBindings::write(IniFile &file) const
{
    for (const Binding &binding : m_bindings) binding.write(file);
}

void IniBindings::resetToDefaults() const
{
    for (const Binding &binding : m_bindings) binding.reset();
}

}  // namespace qv
