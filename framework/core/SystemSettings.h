#pragma once

#include "ReportServerBuild.h"
#include "UpdateServerBuild.h"

#include <QString>

#include <array>
#include <cstdint>
#include <limits>

namespace qv {

class IniBindings;

// The ranges of the ranged settings: their editors allow no more, and reading a file holds them
// there too.
inline constexpr int MinFormScale = 50;
inline constexpr int MaxFormScale = 300;
inline constexpr double MinLineThickness = 0;
inline constexpr double MaxLineThickness = 10;
// The update timer counts milliseconds in an int; 0 minutes switches it off.
inline constexpr int MillisecondsPerMinute = 60000;
inline constexpr int MaxCheckForUpdatesInterval =
    std::numeric_limits<int>::max() / MillisecondsPerMinute;
inline constexpr int MaxSmtpPort = 65535;

// The system settings of "AppSystem.ini", one member per key, named after the key. Defaults are
// the values a missing file or key gives.
struct TAppSystemSettings {
    // [General]
    uint8_t Language = 0;  // 1 English, 2 French; anything else counts as English
    QString AliasName;
    QString ServerName;
    // How the connection to "Server Name" is secured: one of libpq's "sslmode" names. Empty
    // leaves the choice to libpq (PGSSLMODE, else "prefer"). Only read, like "Report Server".
    QString SslMode;
    QString Username = QStringLiteral("Administrator");
    bool SingleUser = true;
    QString PictureDir;
    QString ExportDir;  // these three default to the user's home folder
    QString ImportDir;
    QString BackupDir;
    uint8_t ApplicationType = 2;
    QString CaptureDriver;
    QString OposScanner;
    int ActionAfterScan = 0;
    int SearchKeyDelay = 1000;
    bool FieldImmediateDropdown = false;
    bool GridImmediateDropdown = false;
    int FormScale = 100;  // MinFormScale to MaxFormScale
    int ComPort = 1;
    bool GridFilterCaseInsensitive = false;
    bool GridHeaderAutoHeight = false;
    bool RememberRecentTabs = false;
    // The business name that heads every receipt; empty prints no heading.
    QString CompanyName;
    // Where error and bug reports go ("host" or "host:port"); empty sends none. Only read: the
    // default is the build's, and a file line written by the user overrides it.
    QString ReportServer = QString::fromUtf8(build::ReportServer);
    // The online translation service's host ("host" or "host:port"), reached over HTTPS; empty
    // leaves the online translation unavailable.
    QString TranslationServer;

    // [Print]
    bool PrintFrames = true;
    bool PrintShades = true;
    bool PrintLines = true;
    double LineThickness = 0.5;  // MinLineThickness to MaxLineThickness
    int ShadeColor = 15790320;
    bool SuppressRepeated = true;
    int QueryTimeout = -1;
    QString ReportPrinter;
    QString ReceiptPrinter;
    std::array<QString, 5> LabelPrinter;  // "Label Printer", "Label Printer 2" .. "Label Printer 5"
    int InitialLabelZoom = 0;
    int InitialLabelZoomMode = 0;
    bool ShowLabelPrinterDialog = true;
    int NumberOfReceiptCopies = 1;

    // [Dot Printer]: receipt-printer control codes
    int PrinterWidth = 40;
    std::array<int, 5> PrinterInitChar = {27, 64, 0, 0, 0};
    std::array<int, 5> PrinterRegularChar = {27, 33, 1, 0, 0};
    std::array<int, 5> PrinterDoubleChar = {27, 33, 33, 0, 0};
    std::array<int, 5> PrinterDrawerChar = {27, 112, 0, 50, 50};
    std::array<int, 5> PrinterCutPaperChar = {27, 105, 0, 0, 0};
    int PrinterFormFeed = 0;
    // The code page receipt text is converted to before it goes to the printer.
    QString OemCodePage = QStringLiteral("CP850");

    // [Thermal Printer]
    bool ThermalPrinter = false;
    bool PrintLogo = false;
    int ThermalPaperWidth = 76;
    int ThermalPaperLeftMargin = 0;
    int ThermalPaperTopMargin = 0;

    // [Client Display]: command texts are kept as typed, escapes such as "\031" included
    bool ClientDisplayEnabled = false;
    QString PoleDisplay;
    int DisplayRow = 2;
    int DisplayColumn = 20;
    QString ClearCommand = QStringLiteral("\\031");
    std::array<QString, 4> Start = {QStringLiteral("\\017\\020"), QString(),
                                    QStringLiteral("\\005"), QString()};
    std::array<QString, 4> End = {QStringLiteral("\\013"), QString(), QStringLiteral("\\013"),
                                  QString()};
    QString ScrollMessage1;
    QString ScrollMessage2;
    bool ScrollLine1 = false;
    bool ScrollLine2 = false;

    // [Spell Check]
    bool SpellCheck = false;
    bool EnglishDictionary = true;
    bool FrenchDictionary = true;
    bool AutoCorrect = true;
    bool CorrectSentenceCaps = true;

    // [Update]
    bool CheckForUpdates = true;
    int CheckForUpdatesInterval = 30;  // minutes, 0 to MaxCheckForUpdatesInterval
    int UpdateURLConnectionType = 0;
    // The update server's host ("host" or "host:port"). Only read, like "Report Server".
    QString UpdateServer = QString::fromUtf8(build::UpdateServer);

    // [Email]
    uint8_t EmailSentType = 1;
    // The mail server our own mail dialog sends through (STARTTLS required; port 465 speaks TLS
    // from the start). The password is never kept here: it comes from the user's keyring.
    QString SmtpServer;
    int SmtpPort = 25;
    QString SmtpUser;
    QString SenderAddress;

    // [Colors]: colours are BGR integers; negative values are system colours ($FF0000xx)
    // The system's window frame colour: the border the skin gives its editors.
    int BorderColor = -16777210;
    int BorderStyle = 1;
    int BorderStyleFocused = 5;
    bool EditShadow = false;
    int EditBackgroundColor = -16777211;
    int EditTextColor = -16777208;
    int Text = 9126421;
    QString RibbonColor = QStringLiteral("Blue");
    int RibbonStyle = 1;

    TAppSystemSettings();
};

extern TAppSystemSettings AppSystemSettings;

inline constexpr const char *SystemIniFileName = "AppSystem.ini";

// Loads AppSystemSettings from DataDir + "AppSystem.ini". "Alias Name" is always cleared. When the
// file does not exist yet, four [General] keys are taken over from DataDir + legacyIniBase + ".ini"
// (when legacyIniBase is not empty).
void ReadSystemIni(const QString &legacyIniBase);
// Writes every key to DataDir + "AppSystem.ini" but "SSL Mode", "Report Server" and "Update
// Server", which are only read, keeping
// keys and sections it does not own. The
// edit-colour keys come from the style controllers. A failure shows "Ini file cannot be saved."
// and returns false; the file on disk is then unchanged.
bool WriteSystemIni();
// The receipt-printer width, control codes and form feed under one section: "Dot Printer" in
// "AppSystem.ini", "Printer" in the old single settings file.
void BindReceiptPrinterCodes(IniBindings &ini, const QString &section, TAppSystemSettings &s);

// Puts the [Colors] settings onto the shared style controllers.
void ApplyEditStyles();

}  // namespace qv
