#include "framework/devices/KeyboardScanDecoder.h"

#include "framework/devices/ScannerBackend.h"

#include <QFile>
#include <QRegularExpression>

#include <xkbcommon/xkbcommon.h>

#include <memory>
#include <utility>

namespace qv {

namespace {

// Key codes of the input devices are the keyboard tables' codes less 8.
constexpr xkb_keycode_t KeycodeOffset = 8;
constexpr int KeyReleased = 0;
constexpr int KeyPressed = 1;

const char *SystemKeyboardFile = "/etc/default/keyboard";

struct LayoutNames {
    QByteArray layout;
    QByteArray variant;
};

// "fr" or "fr(bepo)".
LayoutNames NamedLayout(const QString &name)
{
    static const QRegularExpression withVariant(
        QStringLiteral(R"(^\s*([^()\s]+)\s*\(\s*([^()\s]*)\s*\)\s*$)"));
    const QRegularExpressionMatch match = withVariant.match(name);
    if (match.hasMatch())
        return {match.captured(1).toUtf8(), match.captured(2).toUtf8()};
    return {name.trimmed().toUtf8(), QByteArray()};
}

// The XKBLAYOUT and XKBVARIANT lines of the system keyboard setting; the first layout of a list.
LayoutNames SystemKeyboardLayout()
{
    QFile file(QString::fromLatin1(SystemKeyboardFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    LayoutNames names;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine(4096).trimmed();
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        QByteArray value = line.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        value = value.split(',').constFirst().trimmed();
        const QByteArray key = line.left(equals).trimmed();
        if (key == "XKBLAYOUT")
            names.layout = value;
        else if (key == "XKBVARIANT")
            names.variant = value;
    }
    return names;
}

LayoutNames DesktopLayout()
{
    // The keyboard tables read these themselves when no layout is named.
    if (!qEnvironmentVariableIsEmpty("XKB_DEFAULT_LAYOUT"))
        return {};
    return SystemKeyboardLayout();
}

struct ContextDeleter {
    void operator()(xkb_context *context) const { xkb_context_unref(context); }
};

xkb_keymap *NewKeymap(const LayoutNames &names)
{
    const std::unique_ptr<xkb_context, ContextDeleter> context(
        xkb_context_new(XKB_CONTEXT_NO_FLAGS));
    if (!context)
        return nullptr;
    // An unknown layout is reported by the caller; the tables' own complaints would only reach
    // the terminal.
    xkb_context_set_log_level(context.get(), XKB_LOG_LEVEL_CRITICAL);
    xkb_rule_names rules{};
    rules.layout = names.layout.isEmpty() ? nullptr : names.layout.constData();
    rules.variant = names.variant.isEmpty() ? nullptr : names.variant.constData();
    return xkb_keymap_new_from_names(context.get(), &rules, XKB_KEYMAP_COMPILE_NO_FLAGS);
}

}  // namespace

void KeyboardScanDecoder::KeymapDeleter::operator()(xkb_keymap *keymap) const
{
    xkb_keymap_unref(keymap);
}

void KeyboardScanDecoder::StateDeleter::operator()(xkb_state *state) const
{
    xkb_state_unref(state);
}

KeyboardScanDecoder::KeyboardScanDecoder(const QString &layout)
    : m_keymap(NewKeymap(layout.trimmed().isEmpty() ? DesktopLayout() : NamedLayout(layout)))
{
    reset();
}

KeyboardScanDecoder::~KeyboardScanDecoder() = default;
KeyboardScanDecoder::KeyboardScanDecoder(KeyboardScanDecoder &&) noexcept = default;
KeyboardScanDecoder &KeyboardScanDecoder::operator=(KeyboardScanDecoder &&) noexcept = default;

void KeyboardScanDecoder::reset()
{
    m_scan.clear();
    m_state.reset(m_keymap ? xkb_state_new(m_keymap.get()) : nullptr);
    if (!m_state)
        return;
    // Num Lock starts on, so the keypad types digits as scanners that use it expect.
    const xkb_mod_index_t numLock = xkb_keymap_mod_get_index(m_keymap.get(), XKB_MOD_NAME_NUM);
    if (numLock != XKB_MOD_INVALID)
        xkb_state_update_mask(m_state.get(), 0, 0, xkb_mod_mask_t(1) << numLock, 0, 0, 0);
}

std::optional<QString> KeyboardScanDecoder::keyEvent(int code, int value)
{
    if (!m_state || code < 0)
        return std::nullopt;
    const xkb_keycode_t keycode = xkb_keycode_t(code) + KeycodeOffset;
    if (value == KeyReleased) {
        xkb_state_update_key(m_state.get(), keycode, XKB_KEY_UP);
        return std::nullopt;
    }
    // The character comes from the modifiers held before the key, as a keyboard types it.
    const xkb_keysym_t symbol = xkb_state_key_get_one_sym(m_state.get(), keycode);
    char text[64] = {};
    xkb_state_key_get_utf8(m_state.get(), keycode, text, sizeof text);
    if (value == KeyPressed)
        xkb_state_update_key(m_state.get(), keycode, XKB_KEY_DOWN);
    if (symbol == XKB_KEY_Return || symbol == XKB_KEY_KP_Enter) {
        if (m_scan.isEmpty())
            return std::nullopt;
        return std::exchange(m_scan, QString());
    }
    const QString characters = QString::fromUtf8(text);
    // Tab is kept: scanners put the symbology after one.
    if (!characters.isEmpty() && (characters == u'\t' || characters.front() >= u' ') &&
        characters.front() != QChar(0x7F) && m_scan.size() <= LongestScan)
        m_scan += characters;
    return std::nullopt;
}

}  // namespace qv
