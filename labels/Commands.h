#pragma once

#include <functional>
#include <initializer_list>
#include <utility>

class QAbstractButton;
class QObject;

namespace qv {

// The program's commands, by the Tag of the ribbon item, button or menu entry that runs them (the
// ButtonClick of its window). Plain enumerators, so that they are the very ints the ribbon and the
// "Tag" property carry. A number stands for one command within a window; where another window
// gives the number to a command of its own, that command has its own name of the same value.
namespace Command {
enum Tag : int {
    // The main window's, some of them also in the format editor (Find, ZoomIn, ZoomOut, Help and
    // Close) and the Device Preferences dialog (Help).
    Find = 1100,
    LabelListReport = 1210,
    FormatListReport = 1220,
    PrintLabel = 1250,
    SessionReport = 1260,
    FilterItems = 1500,
    DuplicateItem = 2200,
    Weigh = 3000,
    EditLabelFormats = 4150,
    BackupDataFiles = 4500,
    StartBackup = 4510,
    ContactSupport = 5001,
    OpenWebSite = 5002,
    BlueSkin = 5010,
    BlackSkin = 5020,
    SilverSkin = 5030,
    // The zoom chooser: its own handler zooms to the value typed or picked.
    ZoomTo = 6000,
    ZoomIn = 6010,
    ZoomOut = 6020,
    ZoomWholePage = 6030,
    ZoomPageWidth = 6040,
    SwitchToEnglish = 8010,
    SwitchToFrench = 8020,
    DevicePreferences = 8100,
    SystemPreferences = 8200,
    SoftwarePreferences = 8300,
    ToggleScannerMode = 8500,
    ResetRibbon = 8980,
    RestoreReportDefaults = 9040,
    CheckForMajorUpdate = 9994,
    CheckForUpdates = 9995,
    UnconditionalUpdate = 9996,
    About = 9997,
    Help = 9998,
    // "Exit": closes the window it is in; the main window's closing ends the program.
    Close = 9999,

    // The dialogs' buttons.
    Ok = 3100,
    Cancel = 3200,

    // The format editor's.
    DuplicateFormat = 3100,
    FormatFromTemplate = 3200,
    OpenDesigner = 6030,
    AllFrameLines = 6110,
    ToggleLeftFrameLine = 6120,
    ToggleRightFrameLine = 6130,
    ToggleTopFrameLine = 6140,
    ToggleBottomFrameLine = 6150,
    NoFrameLines = 6160,

    // The Device Preferences dialog's receipt printer presets.
    EpsonRP267Preset = 5010,
    EpsonRegularPreset = 5020,
    EpsonWidePreset = 5030,
    CitizenPreset = 5040,
    HPLaserPreset = 5050,
};
}  // namespace Command

// A window's buttons get their Tags in code, not from the window definition, so that each
// command's number stands in one place: each button takes its command's Tag, and a click runs
// `run` with the button's Tag while `receiver` lives.
using TCommandButton = std::pair<QAbstractButton *, Command::Tag>;
void ConnectCommandButtons(QObject *receiver, std::initializer_list<TCommandButton> buttons,
                           const std::function<void(int)> &run);

// The main window's setting editors, by their Tag (TfrmMain::UpdateGlobalVariables).
namespace MainSetting {
enum Tag : int {
    PrintFrames = 9010,
    PrintLines = 9011,
    LineThickness = 9015,
    PrintShades = 9020,
    ShadeColor = 9025,
    SuppressRepeated = 9030,
    ReportPrinter = 9050,
    ReceiptPrinter = 9058,
    FormScale = 9100,
    EditTextColor = 9130,
    EditBackground = 9140,
    BorderColor = 9150,
    BorderStyle = 9160,
    DisplayShadow = 9170,
    BackupDirectory = 9400,
    Skin = 9500,
    RibbonStyle = 9510,
};
}  // namespace MainSetting

}  // namespace qv
