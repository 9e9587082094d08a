#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class QComboBox;

namespace qv {

class TRibbon;
class TStatusBar;

inline constexpr const char *SkinFileName = "AllSkins.skinres";

// One named skin of the skin file: the colours of the windows, the editors and grids, the ribbon
// and the status bars, and how many points the ribbon's tab captions are above the default font.
struct TSkin {
    QString name;
    QColor window, windowText;
    QColor control, controlText;  // buttons, headers, status bars; controlText is the label text
    QColor content, contentText;  // editors, lists and grids
    QColor highlight, highlightText;
    QColor gridLine, gridAlternate;
    QColor editBorder, disabledContent;  // an editor's border; a disabled editor's fill
    QColor ribbonTabRow, ribbonTabText, ribbonPage, ribbonText, ribbonBorder;
    QColor ribbonAccent, ribbonAccentText;
    int fontDelta = 0;
};

// The folders searched for the skin file, in order: the executable's folder, then "quorvel" in
// each data folder of the system (where a package installs its resources). Never the current
// folder, which is wherever a launcher happened to start the program.
QStringList SkinFileFolders();
// Searches these folders instead; an empty list restores the ones above.
void SetSkinFileFolders(const QStringList &folders);

// The names of the skins in the skin file, in file order; false with the reason when the file is
// missing, unreadable or holds no skin.
bool ReadSkinNames(QStringList &names, QString &error);
// The named skin (letter case ignored); nothing when the file or the skin cannot be read or a
// colour of the skin is missing or not a colour.
std::optional<TSkin> LoadSkin(const QString &name);

// Fills the skin chooser with the skins of the file; a file that cannot be read gives an error box
// and adds nothing.
void FillSkinList(QComboBox &skinChooser);
// A non-empty name becomes the "Ribbon Color" setting; then the skin that setting names becomes
// the look of the whole program: the application's palette, the "Text" colour and the status-bar
// colour, and every open window is sent WM_RECOLOR. A skin that does not load keeps the look,
// except before any skin was applied, when the start look "Caramel" is taken. Nothing happens
// while the system module does not exist.
void ApplySkin(const QString &name);
// The ribbon's tab captions follow the form scale: ScaleValue(0, 9) - 7 points above the default
// font from now on.
void ApplySkinFontDelta();
// The skin last applied; before any, one made from the application's palette.
TSkin CurrentSkin();

// The ribbon looks, by the "Ribbon Style" setting: 0 2007 to 5 2019.
QStringList RibbonStyleNames();
// Paints the ribbon in the current skin and the ribbon style (outside 0..5: the 2010 look).
void ApplyRibbonLook(TRibbon &ribbon, int ribbonStyle);
// The status bar in the status-bar colour with its text in the label colour.
void RecolorStatusBar(TStatusBar &statusBar);

}  // namespace qv
