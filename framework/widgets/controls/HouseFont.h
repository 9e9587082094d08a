#pragma once

class QWidget;

namespace qv {

// The controls of every window carry the house defaults, so that the window definitions need not
// repeat them; a definition may still override each setting. Their font's size in points:
inline constexpr int HouseFontSize = 9;

void SetHouseFont(QWidget *control);

}  // namespace qv
