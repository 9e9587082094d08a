#pragma once

#include <QString>

class QLabel;
class QPixmap;

namespace qv {

// What the splash window and the about box share: the picture, the display font of the program
// name and year, and how the name and the version texts are sized.

QPixmap SplashPicture();
// The program name and year in a free font installed with the program's packages
// (fonts-urw-base35), bold.
void SetDisplayFont(QLabel &label, int designPoints);

// The name's font size fitted to the band's width, the label re-centred in the band.
void FitProgramName(QLabel &label, const QString &name);
// "Version " + the version text at 20 points and the build at 12, both times the form scale;
// without a build text the version label takes emptyBuildWidth (design pixels).
void SetVersionTexts(QLabel &version, QLabel &build, int emptyBuildWidth);

}  // namespace qv
