// The main window's look: the skin chooser with its three shortcuts and the ribbon style.

#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"
#include "framework/widgets/base/Tag.h"
#include "framework/widgets/controls/TRibbon.h"
#include "framework/widgets/language/FormTranslation.h"
#include "framework/widgets/services/Skins.h"
#include "labels/TfrmMain.h"
#include "ui_TfrmMain.h"

#include <QComboBox>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

namespace qv {

namespace {

struct SkinShortcut {
    const char *name;
    const char *caption;  // translated where it is shown
    const char *skin;
    Command::Tag command;
};
// Each entry becomes one ribbon button that selects the named skin in the chooser; chooseSkin
// matches a button's command against the command field here.
constexpr SkinShortcut SkinShortcuts[] = {
    {"btnSkinBlue", N_("Blue"), "Blue", Command::BlueSkin},
    {"btnSkinBlack", N_("Black"), "Black", Command::BlackSkin},
    {"btnSkinSilver", N_("Silver"), "Silver", Command::SilverSkin}};

// Caps the chooser's open list at this many rows, after which it scrolls.
constexpr int SkinChooserRows = 20;

// A swatch of the skin's ribbon colours; none when the skin cannot be read.
QIcon SkinSwatch(const QString &name)
{
    // An unreadable skin gives an empty icon, so its button still appears, only without a swatch.
    const std::optional<TSkin> skin = LoadSkin(name);
    if (!skin)
        return {};
    QPixmap swatch(16, 16);
    swatch.fill(skin->ribbonTabRow);
    QPixmap band(16, 6);
    band.fill(skin->ribbonAccent);
    // The painter is a temporary, so it finishes drawing onto the swatch at the end of this
    // statement, before the icon is made from it.
    QPainter(&swatch).drawPixmap(0, 10, band);
    return QIcon(swatch);
}

}  // namespace

void TfrmMain::buildAppearanceGroup(TRibbon &ribbon, int tab)
{
    TRibbonGroup &group = *ribbon.addGroup(tab, N_("Appearance"));
    for (const SkinShortcut &shortcut : SkinShortcuts)
        group.addItem({QLatin1String(shortcut.name), QString::fromUtf8(shortcut.caption),
                       shortcut.command, false, 0, SkinSwatch(QLatin1String(shortcut.skin))});

    // The skin chooser starts empty here; this method adds no skin names to it.
    m_skinChooser = new QComboBox;
    m_skinChooser->setObjectName(QStringLiteral("edSkinName"));
    SetTag(m_skinChooser, MainSetting::Skin);
    m_skinChooser->setMaxVisibleItems(SkinChooserRows);
    SetTranslationIgnored(m_skinChooser);
    group.addEditor(N_("Skin"), m_skinChooser);
    // Both editors report changes through UpdateGlobalVariables with their own setting, and
    // appearanceChanged later tells the two apart by that value.
    connect(m_skinChooser, &QComboBox::currentTextChanged, this,
            [this] { UpdateGlobalVariables(MainSetting::Skin); });

    m_ribbonStyle = new QComboBox;
    m_ribbonStyle->setObjectName(QStringLiteral("edRibbonStyle"));
    SetTag(m_ribbonStyle, MainSetting::RibbonStyle);
    m_ribbonStyle->addItems(RibbonStyleNames());
    SetTranslationIgnored(m_ribbonStyle);
    group.addEditor(N_("Ribbon Style"), m_ribbonStyle);
    connect(m_ribbonStyle, &QComboBox::currentIndexChanged, this,
            [this] { UpdateGlobalVariables(MainSetting::RibbonStyle); });
}

void TfrmMain::loadAppearanceEditors()
{
    // Signals are blocked while stored values are shown, so loading does not report them back as
    // user changes.
    const QSignalBlocker blockStyle(m_ribbonStyle);
    // A stored style past the end of the list clears the selection, and appearanceChanged then
    // ignores index -1.
    m_ribbonStyle->setCurrentIndex(AppSystemSettings.RibbonStyle < m_ribbonStyle->count()
                                       ? AppSystemSettings.RibbonStyle
                                       : -1);
    const QSignalBlocker blockSkin(m_skinChooser);
    // Skin names are matched without regard to case; an unknown name gives -1 and leaves no skin
    // selected.
    m_skinChooser->setCurrentIndex(
        m_skinChooser->findText(AppSystemSettings.RibbonColor, Qt::MatchFixedString));
}

void TfrmMain::chooseSkin(int tag)
{
    // Signals are not blocked here, so a matching button changes the chooser and runs the same
    // path as picking the skin by hand.
    for (const SkinShortcut &shortcut : SkinShortcuts)
        if (shortcut.command == tag)
            m_skinChooser->setCurrentIndex(
                m_skinChooser->findText(QLatin1String(shortcut.skin), Qt::MatchFixedString));
}

void TfrmMain::appearanceChanged(int tag)
{
    if (tag == MainSetting::Skin) {
        // The start applies the stored skin itself, once.
        if (isLoaded())
            ApplySkin(m_skinChooser->currentText());
        return;
    }
    const int style = m_ribbonStyle->currentIndex();
    if (style < 0)
        return;
    // The style is stored before it is applied, so the setting and the ribbon's look stay in step.
    AppSystemSettings.RibbonStyle = style;
    ApplyRibbonLook(*ui->mainRibbon, style);
}

}  // namespace qv
