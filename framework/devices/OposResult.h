#pragma once

namespace qv {

// Result codes of the scanner control, numbered as point-of-sale device controls number them
// (OposResultText gives the texts the user sees).
inline constexpr int OPOS_SUCCESS = 0;
inline constexpr int OPOS_E_CLOSED = 101;
// Another program holds the device.
inline constexpr int OPOS_E_CLAIMED = 102;
inline constexpr int OPOS_E_NOTCLAIMED = 103;
inline constexpr int OPOS_E_NOSERVICE = 104;
inline constexpr int OPOS_E_ILLEGAL = 106;
inline constexpr int OPOS_E_NOHARDWARE = 107;
inline constexpr int OPOS_E_NOEXIST = 109;
inline constexpr int OPOS_E_FAILURE = 111;

}  // namespace qv
