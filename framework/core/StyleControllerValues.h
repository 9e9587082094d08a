#pragma once

namespace qv {

// The look that the shared style controllers carry (edit fields normal and focused, default and
// check-box text). The controllers paint from these values; the system settings file reads its
// edit-colour keys back from here, which is how colours imported from an old installation reach
// the file. Colours are BGR integers; $FF0000xx values name system colours.
struct TEditStyleLook {
    int BorderColor = static_cast<int>(0xFF000006u);
    int BorderStyle = 1;
    bool Shadow = false;
    int Color = static_cast<int>(0xFF000005u);
    int TextColor = static_cast<int>(0xFF000008u);
};

struct TStyleControllerValues {
    int DefaultStyleFontSize = 9;
    TEditStyleLook EditStyleNormal;
    TEditStyleLook EditStyleFocused{static_cast<int>(0xFF000006u), 5, false,
                                    static_cast<int>(0xFF000005u), static_cast<int>(0xFF000008u)};
    int EditStyleFontSize = 9;
    int DefStyleDisabledTextColor = 9126421;
    int ChkStyleNormalTextColor = 9126421;
    int ChkStyleDisabledTextColor = 9126421;
};

extern TStyleControllerValues StyleControllers;

}  // namespace qv
