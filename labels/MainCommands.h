#pragma once

namespace qv {

// The main window's commands, by the Tag of the ribbon item, button or menu entry that runs them
// (TfrmMain::ButtonClick). Plain enumerators, so that they are the very ints the ribbon and the
// "Tag" property carry.
namespace MainCommand {
enum Tag : int {
    FindItem = 1100,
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
    Exit = 9999,
};
}  // namespace MainCommand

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
