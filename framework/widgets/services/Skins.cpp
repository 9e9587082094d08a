/*
 * Reads the skin file, an INI file where each section is one skin and each key is a colour written
 * as "#…". The file is searched for in a list of folders and read with a time limit. A loaded skin
 * becomes the application palette, the text and status bar colours, and one ribbon style sheet for
 * each ribbon style. The last applied skin is remembered; until one is applied, CurrentSkin
 * rebuilds a skin from the palette. ApplySkin does nothing without DataSystem.
 */
#include "framework/widgets/services/Skins.h"

#include "framework/core/IniFile.h"
#include "framework/core/MessageBoxes.h"
#include "framework/core/RegularFileRead.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/widgets/base/ColorConvert.h"
#include "framework/widgets/base/FormGlobals.h"
#include "framework/widgets/base/Scaling.h"
#include "framework/widgets/base/WindowRoutines.h"
#include "framework/widgets/controls/TRibbon.h"
#include "framework/widgets/controls/TStatusBar.h"
#include "framework/widgets/services/TDataSystem.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPalette>
#include <QStandardPaths>

#include <algorithm>
#include <chrono>

namespace qv {

namespace {

using namespace std::chrono_literals;

// A skin file on a stalled network folder must not hold up the start.
constexpr auto SkinReadLimit = 5s;
// The default font the ribbon's tab captions are measured from, in points.
constexpr int CaptionBaseFontSize = 8;
// Used only when the configured skin fails to load and no skin has been applied yet.
constexpr const char *StartSkinName = "Caramel";

// Empty means the default folders, which are computed again on each call.
QStringList g_skinFileFolders;
// The last skin that loaded; a later ApplySkin that cannot load keeps it.
std::optional<TSkin> g_appliedSkin;
// Set by ApplySkinFontDelta; once set, it overrides every skin's FontDelta.
std::optional<int> g_captionFontDelta;

// Maps each INI key to the TSkin member it fills; LoadSkin needs every key in the table.
struct ColorKey {
    const char *key;
    QColor TSkin::*member;
};
constexpr ColorKey ColorKeys[] = {
    {"Window", &TSkin::window},
    {"WindowText", &TSkin::windowText},
    {"Control", &TSkin::control},
    {"ControlText", &TSkin::controlText},
    {"Content", &TSkin::content},
    {"ContentText", &TSkin::contentText},
    {"Highlight", &TSkin::highlight},
    {"HighlightText", &TSkin::highlightText},
    {"GridLine", &TSkin::gridLine},
    {"GridAlternate", &TSkin::gridAlternate},
    {"EditBorder", &TSkin::editBorder},
    {"DisabledContent", &TSkin::disabledContent},
    {"RibbonTabRow", &TSkin::ribbonTabRow},
    {"RibbonTabText", &TSkin::ribbonTabText},
    {"RibbonPage", &TSkin::ribbonPage},
    {"RibbonText", &TSkin::ribbonText},
    {"RibbonBorder", &TSkin::ribbonBorder},
    {"RibbonAccent", &TSkin::ribbonAccent},
    {"RibbonAccentText", &TSkin::ribbonAccentText},
};

QString FindSkinFile()
{
    // The first folder in order that holds the file wins; the result is empty when none does.
    for (const QString &folder : SkinFileFolders()) {
        const QString path = QDir(folder).filePath(QLatin1String(SkinFileName));
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

// The skin file read into an INI file; false with the reason when it cannot be.
bool ReadSkinFile(IniFile &file, QString &error)
{
    const QString path = FindSkinFile();
    if (path.isEmpty()) {
        error =
            _("The skin file is neither beside the program nor in its installed data "
              "folders.");
        return false;
    }
    TFileRead read = ReadRegularFileWithin(path, SkinReadLimit);
    switch (read.outcome) {
        case TFileReadOutcome::Read:
            break;
        case TFileReadOutcome::TimedOut:
            error = _("The file could not be read in time.");
            return false;
        case TFileReadOutcome::Failed:
            error = read.error;
            return false;
        // Any other outcome is treated as a path that is not a regular file.
        default:
            error = _("It is not a regular file.");
            return false;
    }
    QBuffer buffer(&read.bytes);
    buffer.open(QIODevice::ReadOnly);
    file.load(buffer);
    // A file that parsed to no sections, empty text for example, holds no skin.
    if (file.sections().isEmpty()) {
        error = _("The file holds no skin.");
        return false;
    }
    return true;
}

QColor Mixed(const QColor &a, const QColor &b)
{
    // Averages each channel; alpha is not carried over. For example, black and white give (127,
    // 127, 127).
    return QColor((a.red() + b.red()) / 2, (a.green() + b.green()) / 2, (a.blue() + b.blue()) / 2);
}

QPalette PaletteOf(const TSkin &skin)
{
    // This constructor derives the remaining roles from the button and window colours; the lines
    // below then override the ones a skin names.
    QPalette palette(skin.control, skin.window);
    palette.setColor(QPalette::WindowText, skin.windowText);
    palette.setColor(QPalette::Base, skin.content);
    palette.setColor(QPalette::AlternateBase, skin.gridAlternate);
    palette.setColor(QPalette::Text, skin.contentText);
    palette.setColor(QPalette::ButtonText, skin.controlText);
    palette.setColor(QPalette::Highlight, skin.highlight);
    palette.setColor(QPalette::HighlightedText, skin.highlightText);
    palette.setColor(QPalette::ToolTipBase, skin.content);
    palette.setColor(QPalette::ToolTipText, skin.contentText);
    palette.setColor(QPalette::PlaceholderText, Mixed(skin.contentText, skin.content));
    // Table views draw their grid lines in this colour.
    palette.setColor(QPalette::Mid, skin.gridLine);
    palette.setColor(QPalette::Disabled, QPalette::WindowText, Mixed(skin.windowText, skin.window));
    // The editors' border where the settings name the system's window frame colour.
    palette.setColor(QPalette::Shadow, skin.editBorder);
    palette.setColor(QPalette::Disabled, QPalette::Base, skin.disabledContent);
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     Mixed(skin.contentText, skin.disabledContent));
    palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                     Mixed(skin.controlText, skin.control));
    return palette;
}

TSkin SkinOfPalette(const QPalette &palette)
{
    // The reverse of PaletteOf, for when no skin has been applied. The ribbon colours borrow the
    // nearest palette roles, so ribbon tab row and window, for example, come out equal.
    TSkin skin;
    skin.window = skin.ribbonTabRow = palette.color(QPalette::Window);
    skin.windowText = skin.ribbonTabText = skin.ribbonText = palette.color(QPalette::WindowText);
    skin.control = palette.color(QPalette::Button);
    skin.controlText = palette.color(QPalette::ButtonText);
    skin.content = skin.ribbonPage = palette.color(QPalette::Base);
    skin.contentText = palette.color(QPalette::Text);
    skin.highlight = skin.ribbonAccent = palette.color(QPalette::Highlight);
    skin.highlightText = skin.ribbonAccentText = palette.color(QPalette::HighlightedText);
    skin.gridLine = skin.ribbonBorder = palette.color(QPalette::Mid);
    skin.gridAlternate = palette.color(QPalette::AlternateBase);
    skin.editBorder = palette.color(QPalette::Shadow);
    skin.disabledContent = palette.color(QPalette::Disabled, QPalette::Base);
    return skin;
}

QString Css(const QColor &color)
{
    // Gives "#rrggbb", which style sheets accept.
    return color.name();
}

QString Gradient(const QColor &top, const QColor &bottom)
{
    // A vertical gradient from top to bottom.
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
        .arg(Css(top), Css(bottom));
}

// What sets one ribbon look apart from the others.
struct TRibbonLook {
    // An empty string adds nothing to its rule in the style sheet.
    QString tabRow;  // background behind the tabs
    QColor tabText;
    QString tab;  // every tab
    QString selectedTab;
    QString page;   // the page of groups under the tabs
    QString group;  // each group
    QString toolButton;
    QString applicationButton;
};

// The style index follows RibbonStyleNames. Index 1 (2010), and any index out of range, take the
// default look. lighter(115) makes a colour 15% lighter and darker(110) makes it 10% darker.
TRibbonLook LookOf(const TSkin &s, int style)
{
    const QString accentButton =
        QStringLiteral("background: %1; color: %2; border: none; padding: 3px 12px;")
            .arg(Css(s.ribbonAccent), Css(s.ribbonAccentText));
    switch (style) {
        case 0:  // 2007: rounded, glossy
            return {Gradient(s.ribbonTabRow.lighter(115), s.ribbonTabRow),
                    s.ribbonTabText,
                    QStringLiteral("border: 1px solid %1; border-bottom: none; "
                                   "border-top-left-radius: 5px; border-top-right-radius: 5px; "
                                   "margin-right: 2px; padding: 3px 12px;")
                        .arg(Css(s.ribbonBorder)),
                    QStringLiteral("background: %1;")
                        .arg(Gradient(s.ribbonPage.lighter(110), s.ribbonPage)),
                    QStringLiteral("background: %1; border: 1px solid %2; border-radius: 4px;")
                        .arg(Gradient(s.ribbonPage, s.ribbonPage.darker(110)), Css(s.ribbonBorder)),
                    QStringLiteral("border: 1px solid %1; border-radius: 4px; margin: 2px; "
                                   "background: %2;")
                        .arg(Css(s.ribbonBorder), Css(s.ribbonPage.lighter(105))),
                    QString(),
                    QStringLiteral("background: %1; color: %2; border-radius: 10px; "
                                   "padding: 3px 12px;")
                        .arg(Gradient(s.ribbonAccent.lighter(130), s.ribbonAccent),
                             Css(s.ribbonAccentText))};
        case 2:  // 2013: flat and light, the chosen tab in the accent colour
            return {Css(s.content),
                    s.ribbonTabText,
                    QStringLiteral("border: 1px solid transparent; border-bottom: none; "
                                   "padding: 3px 12px;"),
                    QStringLiteral("background: %1; border-color: %2; color: %3;")
                        .arg(Css(s.content), Css(s.ribbonBorder), Css(s.ribbonAccent)),
                    QStringLiteral("background: %1; border: none; border-top: 1px solid %2; "
                                   "border-bottom: 1px solid %2;")
                        .arg(Css(s.content), Css(s.ribbonBorder)),
                    QString(),
                    QString(),
                    accentButton};
        case 3:  // 2016: the tabs on a band of the accent colour
        case 4:  // 2016 tablet: the same with room for fingers
        {
            const bool tablet = style == 4;
            return {Css(s.ribbonAccent),
                    s.ribbonAccentText,
                    QStringLiteral("border: none; padding: %1;")
                        .arg(tablet ? QStringLiteral("9px 22px") : QStringLiteral("4px 12px")),
                    QStringLiteral("background: %1; color: %2;")
                        .arg(Css(s.ribbonPage), Css(s.ribbonAccent)),
                    QStringLiteral("background: %1; border: none; border-bottom: 1px solid %2;")
                        .arg(Css(s.ribbonPage), Css(s.ribbonBorder)),
                    QString(),
                    tablet ? QStringLiteral("padding: 6px;") : QString(),
                    QStringLiteral("background: %1; color: %2; border: none; padding: %3;")
                        .arg(Css(s.ribbonAccent.darker(120)), Css(s.ribbonAccentText),
                             tablet ? QStringLiteral("9px 22px") : QStringLiteral("4px 12px"))};
        }
        case 5:  // 2019: one flat surface, the chosen tab underlined
            return {Css(s.ribbonPage),
                    s.ribbonTabText,
                    QStringLiteral("border: none; border-bottom: 3px solid transparent; "
                                   "padding: 4px 12px;"),
                    QStringLiteral("border-bottom-color: %1; color: %1;").arg(Css(s.ribbonAccent)),
                    QStringLiteral("background: %1; border: none; border-bottom: 1px solid %2;")
                        .arg(Css(s.ribbonPage), Css(s.ribbonBorder)),
                    QString(),
                    QString(),
                    QStringLiteral("background: transparent; color: %1; border: none; "
                                   "font-weight: bold; padding: 4px 12px;")
                        .arg(Css(s.ribbonAccent))};
        default:  // 2010: square tabs on a plain band, a gently shaded page
            return {
                Css(s.ribbonTabRow),
                s.ribbonTabText,
                QStringLiteral("border: 1px solid transparent; border-bottom: none; "
                               "padding: 3px 12px;"),
                QStringLiteral("background: %1; border-color: %2;")
                    .arg(Css(s.ribbonPage.lighter(104)), Css(s.ribbonBorder)),
                QStringLiteral("background: %1; border: 1px solid %2;")
                    .arg(Gradient(s.ribbonPage.lighter(104), s.ribbonPage), Css(s.ribbonBorder)),
                QString(),
                QString(),
                accentButton};
    }
}

QString RibbonStyleSheet(const TSkin &skin, int style, int captionPointSize)
{
    const TRibbonLook look = LookOf(skin, style);
    // "qv--TRibbon" is Qt's style-sheet spelling of qv::TRibbon. The first arg call fills %1 to
    // %9, using the ribbon text for %8 in two rules. The second call fills the remaining %10 with
    // the tool button rule and %11 with the application button rule.
    return QStringLiteral(
               "qv--TRibbon { background: %1; } "
               "qv--TRibbon QTabBar { background: transparent; } "
               "qv--TRibbon QTabBar::tab { color: %2; font-size: %3pt; background: transparent; "
               "%4 } "
               "qv--TRibbon QTabBar::tab:selected { %5 } "
               "qv--TRibbon QStackedWidget { %6 } "
               "qv--TRibbonGroup { %7 } "
               "qv--TRibbonGroup QLabel { color: %8; } "
               "qv--TRibbonGroup QLabel:disabled { color: %9; } "
               "qv--TRibbonGroup QToolButton { color: %8; %10 } "
               "QToolButton#btnApplicationMenu { %11 }")
        .arg(look.tabRow, Css(look.tabText), QString::number(captionPointSize), look.tab,
             look.selectedTab, look.page, look.group, Css(skin.ribbonText),
             Css(Mixed(skin.ribbonText, skin.ribbonPage)))
        .arg(look.toolButton, look.applicationButton);
}

}  // namespace

QStringList SkinFileFolders()
{
    if (!g_skinFileFolders.isEmpty())
        return g_skinFileFolders;
    // The program's own folder comes first, then a "quorvel" folder under each generic data
    // location.
    QStringList folders{QCoreApplication::applicationDirPath()};
    for (const QString &data :
         QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation))
        folders << QDir(data).filePath(QStringLiteral("quorvel"));
    return folders;
}

void SetSkinFileFolders(const QStringList &folders)
{
    g_skinFileFolders = folders;
}

bool ReadSkinNames(QStringList &names, QString &error)
{
    IniFile file;
    if (!ReadSkinFile(file, error))
        return false;
    // The skin names are the section names, in the order the file gives them.
    names = file.sections();
    return true;
}

std::optional<TSkin> LoadSkin(const QString &name)
{
    IniFile file;
    QString error;
    // A blank name, or a missing or unreadable file, gives no skin.
    if (name.trimmed().isEmpty() || !ReadSkinFile(file, error))
        return std::nullopt;
    const QStringList sections = file.sections();
    const auto found = std::find_if(sections.begin(), sections.end(), [&](const QString &section) {
        // Matched case-insensitively after trimming; the skin takes the section's own spelling.
        return section.compare(name.trimmed(), Qt::CaseInsensitive) == 0;
    });
    if (found == sections.end())
        return std::nullopt;
    TSkin skin;
    skin.name = *found;
    for (const ColorKey &color : ColorKeys) {
        const QString value =
            file.readString(skin.name, QLatin1String(color.key), QString()).trimmed();
        const QColor parsed = QColor::fromString(value);
        // Every colour must start with '#' and parse. This rejects colour names like "red", which
        // fromString would accept. A single bad key rejects the whole skin.
        if (!value.startsWith(QLatin1Char('#')) || !parsed.isValid())
            return std::nullopt;
        skin.*color.member = parsed;
    }
    // A missing FontDelta is 0.
    skin.fontDelta = file.readInteger(skin.name, QStringLiteral("FontDelta"), 0);
    return skin;
}

void FillSkinList(QComboBox &skinChooser)
{
    QStringList names;
    QString error;
    // On failure a box is shown and the chooser is left as it was. On success the names are added
    // after any items it already holds.
    if (!ReadSkinNames(names, error)) {
        ShowErrorBox(_("Error loading \"AllSkins.skinres\"."), error, false);
        return;
    }
    skinChooser.addItems(names);
}

void ApplySkin(const QString &name)
{
    if (!DataSystem)
        return;
    // An empty name reapplies the configured skin. A given name is stored even if it then fails to
    // load.
    if (!name.isEmpty())
        AppSystemSettings.RibbonColor = name;
    std::optional<TSkin> skin = LoadSkin(AppSystemSettings.RibbonColor);
    // Falls back to the start skin only before any skin has been applied; later, a failed load
    // keeps the current look.
    if (!skin && !g_appliedSkin)
        skin = LoadSkin(QLatin1String(StartSkinName));
    if (!skin)
        return;
    g_appliedSkin = skin;
    // The palette, the text colour and the status bar colour are all set before the change is
    // broadcast.
    QApplication::setPalette(PaletteOf(*skin));
    AppSystemSettings.Text = QColorToColor(skin->controlText);
    StatusBarColor = QColorToColor(skin->control);
    BroadcastSkinChange();
}

void ApplySkinFontDelta()
{
    // From here on this value, not the skin's FontDelta, sets the caption size; nothing here
    // clears it again.
    g_captionFontDelta = ScaleValue(0, 9) - 7;
}

TSkin CurrentSkin()
{
    return g_appliedSkin ? *g_appliedSkin : SkinOfPalette(QApplication::palette());
}

QStringList RibbonStyleNames()
{
    return {_("2007 Style"), _("2010 Style"),  _("2013 Style"),
            _("2016 Style"), _("2016 Tablet"), _("2019 Style")};
}

void ApplyRibbonLook(TRibbon &ribbon, int ribbonStyle)
{
    const TSkin skin = CurrentSkin();
    // For example, a delta of 2 gives captions of 8 + 2 = 10 points.
    const int captionSize = CaptionBaseFontSize + g_captionFontDelta.value_or(skin.fontDelta);
    // Plain widgets paint a style-sheet background only when asked to.
    ribbon.setAttribute(Qt::WA_StyledBackground);
    // Only the groups that exist now get the attribute; groups added later need another call.
    for (TRibbonGroup *group : ribbon.findChildren<TRibbonGroup *>())
        group->setAttribute(Qt::WA_StyledBackground);
    ribbon.setStyleSheet(RibbonStyleSheet(skin, ribbonStyle, captionSize));
}

void RecolorStatusBar(TStatusBar &statusBar)
{
    // Uses the colours the last ApplySkin stored, or whatever those globals held if it never ran.
    statusBar.setColor(ColorToQColor(StatusBarColor));
    QPalette palette = statusBar.palette();
    palette.setColor(QPalette::WindowText, ColorToQColor(AppSystemSettings.Text));
    statusBar.setPalette(palette);
}

}  // namespace qv
