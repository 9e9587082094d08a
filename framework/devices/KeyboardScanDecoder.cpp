#include "framework/devices/KeyboardScanDecoder.h"

#include <linux/input-event-codes.h>

#include <algorithm>
#include <iterator>
#include <utility>

namespace qv {

namespace {

struct KeyCharacters {
    int code;
    char plain;
    char shifted;
};

// The US layout.
constexpr KeyCharacters Keys[] = {
    {KEY_1, '1', '!'},          {KEY_2, '2', '@'},           {KEY_3, '3', '#'},
    {KEY_4, '4', '$'},          {KEY_5, '5', '%'},           {KEY_6, '6', '^'},
    {KEY_7, '7', '&'},          {KEY_8, '8', '*'},           {KEY_9, '9', '('},
    {KEY_0, '0', ')'},          {KEY_MINUS, '-', '_'},       {KEY_EQUAL, '=', '+'},
    {KEY_Q, 'q', 'Q'},          {KEY_W, 'w', 'W'},           {KEY_E, 'e', 'E'},
    {KEY_R, 'r', 'R'},          {KEY_T, 't', 'T'},           {KEY_Y, 'y', 'Y'},
    {KEY_U, 'u', 'U'},          {KEY_I, 'i', 'I'},           {KEY_O, 'o', 'O'},
    {KEY_P, 'p', 'P'},          {KEY_LEFTBRACE, '[', '{'},   {KEY_RIGHTBRACE, ']', '}'},
    {KEY_A, 'a', 'A'},          {KEY_S, 's', 'S'},           {KEY_D, 'd', 'D'},
    {KEY_F, 'f', 'F'},          {KEY_G, 'g', 'G'},           {KEY_H, 'h', 'H'},
    {KEY_J, 'j', 'J'},          {KEY_K, 'k', 'K'},           {KEY_L, 'l', 'L'},
    {KEY_SEMICOLON, ';', ':'},  {KEY_APOSTROPHE, '\'', '"'}, {KEY_GRAVE, '`', '~'},
    {KEY_BACKSLASH, '\\', '|'}, {KEY_Z, 'z', 'Z'},           {KEY_X, 'x', 'X'},
    {KEY_C, 'c', 'C'},          {KEY_V, 'v', 'V'},           {KEY_B, 'b', 'B'},
    {KEY_N, 'n', 'N'},          {KEY_M, 'm', 'M'},           {KEY_COMMA, ',', '<'},
    {KEY_DOT, '.', '>'},        {KEY_SLASH, '/', '?'},       {KEY_SPACE, ' ', ' '},
    {KEY_TAB, '\t', '\t'},      {KEY_KP0, '0', '0'},         {KEY_KP1, '1', '1'},
    {KEY_KP2, '2', '2'},        {KEY_KP3, '3', '3'},         {KEY_KP4, '4', '4'},
    {KEY_KP5, '5', '5'},        {KEY_KP6, '6', '6'},         {KEY_KP7, '7', '7'},
    {KEY_KP8, '8', '8'},        {KEY_KP9, '9', '9'},         {KEY_KPDOT, '.', '.'},
    {KEY_KPMINUS, '-', '-'},    {KEY_KPPLUS, '+', '+'},      {KEY_KPASTERISK, '*', '*'},
    {KEY_KPSLASH, '/', '/'},
};

constexpr int KeyReleased = 0;

}  // namespace

std::optional<QString> KeyboardScanDecoder::keyEvent(int code, int value)
{
    if (code == KEY_LEFTSHIFT || code == KEY_RIGHTSHIFT) {
        (code == KEY_LEFTSHIFT ? m_leftShift : m_rightShift) = value != KeyReleased;
        return std::nullopt;
    }
    if (value == KeyReleased)
        return std::nullopt;
    if (code == KEY_ENTER || code == KEY_KPENTER) {
        if (m_scan.isEmpty())
            return std::nullopt;
        return std::exchange(m_scan, QString());
    }
    const auto key = std::find_if(std::begin(Keys), std::end(Keys),
                                  [code](const KeyCharacters &k) { return k.code == code; });
    if (key != std::end(Keys))
        m_scan += QLatin1Char(m_leftShift || m_rightShift ? key->shifted : key->plain);
    return std::nullopt;
}

}  // namespace qv
