/*
 * Provides the sizing shared by the splash and about windows: a bold display face for the name and
 * year, the program name fitted to a fixed band, and version texts scaled by the form scale
 * setting.
 */
#include "framework/widgets/program/SplashLook.h"

#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/core/Version.h"
#include "framework/report/TextMeasure.h"
#include "framework/widgets/base/Scaling.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>

namespace qv {

namespace {

// The band the program name is centred in, in design pixels.
constexpr int NameBandTop = 64;
constexpr int NameBandHeight = 48;
constexpr int NameBandWidth = 530;

// Changes only the size, keeping the family and weight set earlier.
void SetPointSize(QLabel &label, int points)
{
    QFont font = label.font();
    font.setPointSize(points);
    label.setFont(font);
}

// Points times the form scale, halves to the even neighbour.
int ScaledPoints(int designPoints)
{
    // FormScale acts as a percentage: at 125, 20 points become 25 and 12 become 15.
    return int(std::nearbyint(double(AppSystemSettings.FormScale) * designPoints / 100));
}

}  // namespace

QPixmap SplashPicture()
{
    // Loaded from the program's Qt resources.
    return QPixmap(QStringLiteral(":/quorvel/splash.png"));
}

void SetDisplayFont(QLabel &label, int designPoints)
{
    QFont font(QStringLiteral("URW Bookman"));
    font.setBold(true);
    font.setPointSize(designPoints);
    label.setFont(font);
}

void FitProgramName(QLabel &label, const QString &name)
{
    label.setText(name);
    // The width is measured in the label's current font, so the fitted size follows the face
    // SetDisplayFont gave it.
    SetPointSize(label, FitFontSize(name, ScaleValue(NameBandWidth), label.font()));
    label.resize(label.width(), label.sizeHint().height());
    // Centres with integer halves: a 40-pixel label at scale 100 sits at 64 + (48 - 40) / 2 = 68;
    // a label taller than the band rises above its top.
    label.move(label.x(),
               ScaleValue(NameBandTop) + (ScaleValue(NameBandHeight) - label.height()) / 2);
}

void SetVersionTexts(QLabel &version, QLabel &build, int emptyBuildWidth)
{
    version.setText(_("Version ") + VersionText);
    if (BuildText.isEmpty())
        version.resize(ScaleValue(emptyBuildWidth), version.height());
    SetPointSize(version, ScaledPoints(20));
    build.setText(BuildText);
    SetPointSize(build, ScaledPoints(12));
}

}  // namespace qv
