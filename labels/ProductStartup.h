#pragma once

namespace qv {

// The product's data version: the label tables are verified and restructured up to it.
inline constexpr double ProductDataVersion = 3.0101;

// Sets VersionText "3.02", BuildText ".04", ProgramVersionNumber from the executable's file
// version and DataVersionNumber. Runs before anything reads them.
void InitVersion();
// After the environment is ready: loads "QV3.ini", applies the edit styles and chooses the
// message catalogs of the "Language" setting with the product's text domain first; then says
// whether the folders of the settings files take none.
void InitProduct();

}  // namespace qv
