#include "framework/core/SystemSettings.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/IniBindings.h"
#include "framework/core/IniFile.h"
#include "framework/core/OemText.h"
#include "framework/core/SettingsSaving.h"
#include "framework/core/StyleControllerValues.h"
#include "framework/core/TextRoutines.h"
#include "framework/core/Translation.h"

#include <QDir>
#include <QFileInfo>

namespace qv {

TAppSystemSettings AppSystemSettings;
TStyleControllerValues StyleControllers;

TAppSystemSettings::TAppSystemSettings()
{
    // The folders used to default to the root of drive C:, which does not exist here.
    const QString home = AddBackslash(QDir::homePath());
    ExportDir = home;
    ImportDir = home;
    BackupDir = home;
}

namespace {

const QString General = QStringLiteral("General");
const QString Print = QStringLiteral("Print");
const QString DotPrinter = QStringLiteral("Dot Printer");
const QString ThermalPrinter = QStringLiteral("Thermal Printer");
const QString ClientDisplay = QStringLiteral("Client Display");
const QString SpellCheck = QStringLiteral("Spell Check");
const QString Update = QStringLiteral("Update");
const QString Email = QStringLiteral("Email");
const QString Colors = QStringLiteral("Colors");

// Every key of the file, in file order. Defaults are taken from a default-constructed settings
// block, so they are stated only once.
void bindSystemSettings(IniBindings &ini, TAppSystemSettings &s)
{
    const TAppSystemSettings d;

    ini.addByte(General, QStringLiteral("Language"), s.Language, d.Language);
    ini.addText(General, QStringLiteral("Alias Name"), s.AliasName, d.AliasName);
    ini.addText(General, QStringLiteral("Server Name"), s.ServerName, d.ServerName);
    ini.addReadOnlyText(General, QStringLiteral("SSL Mode"), s.SslMode, d.SslMode);
    ini.addText(General, QStringLiteral("Username"), s.Username, d.Username);
    ini.addBool(General, QStringLiteral("Single User"), s.SingleUser, d.SingleUser);
    ini.addText(General, QStringLiteral("Picture Dir"), s.PictureDir, d.PictureDir);
    ini.addText(General, QStringLiteral("Export Dir"), s.ExportDir, d.ExportDir);
    ini.addText(General, QStringLiteral("Import Dir"), s.ImportDir, d.ImportDir);
    ini.addText(General, QStringLiteral("Backup Dir"), s.BackupDir, d.BackupDir);
    ini.addByte(General, QStringLiteral("Application Type"), s.ApplicationType, d.ApplicationType);
    ini.addText(General, QStringLiteral("Capture Driver"), s.CaptureDriver, d.CaptureDriver);
    ini.addText(General, QStringLiteral("OPOS Scanner"), s.OposScanner, d.OposScanner);
    ini.addInteger(General, QStringLiteral("Action After Scan"), s.ActionAfterScan,
                   d.ActionAfterScan);
    ini.addInteger(General, QStringLiteral("Search Key Delay"), s.SearchKeyDelay, d.SearchKeyDelay);
    ini.addBool(General, QStringLiteral("Field Immediate Dropdown"), s.FieldImmediateDropdown,
                d.FieldImmediateDropdown);
    ini.addBool(General, QStringLiteral("Grid Immediate Dropdown"), s.GridImmediateDropdown,
                d.GridImmediateDropdown);
    ini.addInteger(General, QStringLiteral("Form Scale"), s.FormScale, d.FormScale, MinFormScale,
                   MaxFormScale);
    ini.addInteger(General, QStringLiteral("Com Port"), s.ComPort, d.ComPort);
    ini.addBool(General, QStringLiteral("Grid Filter Case Insensitive"),
                s.GridFilterCaseInsensitive, d.GridFilterCaseInsensitive);
    ini.addBool(General, QStringLiteral("Grid Header Auto Height"), s.GridHeaderAutoHeight,
                d.GridHeaderAutoHeight);
    ini.addBool(General, QStringLiteral("Remember Recent Tabs"), s.RememberRecentTabs,
                d.RememberRecentTabs);
    ini.addText(General, QStringLiteral("Company Name"), s.CompanyName, d.CompanyName);
    ini.addReadOnlyText(General, QStringLiteral("Report Server"), s.ReportServer, d.ReportServer);
    ini.addText(General, QStringLiteral("Translation Server"), s.TranslationServer,
                d.TranslationServer);

    ini.addBool(Print, QStringLiteral("Print Frames"), s.PrintFrames, d.PrintFrames);
    ini.addBool(Print, QStringLiteral("Print Shades"), s.PrintShades, d.PrintShades);
    ini.addBool(Print, QStringLiteral("Print Lines"), s.PrintLines, d.PrintLines);
    ini.addFloat(Print, QStringLiteral("Line Thickness"), s.LineThickness, d.LineThickness,
                 MinLineThickness, MaxLineThickness);
    ini.addInteger(Print, QStringLiteral("Shade Color"), s.ShadeColor, d.ShadeColor);
    ini.addBool(Print, QStringLiteral("Suppress Repeated"), s.SuppressRepeated, d.SuppressRepeated);
    ini.addInteger(Print, QStringLiteral("Query Timeout"), s.QueryTimeout, d.QueryTimeout);
    ini.addText(Print, QStringLiteral("Report Printer"), s.ReportPrinter, d.ReportPrinter);
    ini.addText(Print, QStringLiteral("Receipt Printer"), s.ReceiptPrinter, d.ReceiptPrinter);
    for (int slot = 0; slot < 5; ++slot) {
        const QString key = slot == 0 ? QStringLiteral("Label Printer")
                                      : QStringLiteral("Label Printer %1").arg(slot + 1);
        ini.addText(Print, key, s.LabelPrinter[slot], d.LabelPrinter[slot]);
    }
    ini.addInteger(Print, QStringLiteral("Initial Label Zoom"), s.InitialLabelZoom,
                   d.InitialLabelZoom);
    ini.addInteger(Print, QStringLiteral("Initial Label Zoom Mode"), s.InitialLabelZoomMode,
                   d.InitialLabelZoomMode);
    ini.addBool(Print, QStringLiteral("Show Label Printer Dialog"), s.ShowLabelPrinterDialog,
                d.ShowLabelPrinterDialog);
    ini.addInteger(Print, QStringLiteral("Number of Receipt Copies"), s.NumberOfReceiptCopies,
                   d.NumberOfReceiptCopies);

    BindReceiptPrinterCodes(ini, DotPrinter, s);
    ini.addText(DotPrinter, QStringLiteral("OEM Code Page"), s.OemCodePage, d.OemCodePage);

    ini.addBool(ThermalPrinter, QStringLiteral("Thermal Printer"), s.ThermalPrinter,
                d.ThermalPrinter);
    ini.addBool(ThermalPrinter, QStringLiteral("Print Logo"), s.PrintLogo, d.PrintLogo);
    ini.addInteger(ThermalPrinter, QStringLiteral("Thermal Paper Width"), s.ThermalPaperWidth,
                   d.ThermalPaperWidth);
    ini.addInteger(ThermalPrinter, QStringLiteral("Thermal Paper Left Margin"),
                   s.ThermalPaperLeftMargin, d.ThermalPaperLeftMargin);
    ini.addInteger(ThermalPrinter, QStringLiteral("Thermal Paper Top Margin"),
                   s.ThermalPaperTopMargin, d.ThermalPaperTopMargin);

    ini.addBool(ClientDisplay, QStringLiteral("Enabled"), s.ClientDisplayEnabled,
                d.ClientDisplayEnabled);
    ini.addText(ClientDisplay, QStringLiteral("Pole Display"), s.PoleDisplay, d.PoleDisplay);
    ini.addInteger(ClientDisplay, QStringLiteral("Display Row"), s.DisplayRow, d.DisplayRow);
    ini.addInteger(ClientDisplay, QStringLiteral("Display Column"), s.DisplayColumn,
                   d.DisplayColumn);
    ini.addText(ClientDisplay, QStringLiteral("Clear Command"), s.ClearCommand, d.ClearCommand);
    for (int line = 0; line < 4; ++line) {
        ini.addText(ClientDisplay, QStringLiteral("Start %1").arg(line + 1), s.Start[line],
                    d.Start[line]);
        ini.addText(ClientDisplay, QStringLiteral("End %1").arg(line + 1), s.End[line],
                    d.End[line]);
    }
    ini.addText(ClientDisplay, QStringLiteral("Scroll Message 1"), s.ScrollMessage1,
                d.ScrollMessage1);
    ini.addText(ClientDisplay, QStringLiteral("Scroll Message 2"), s.ScrollMessage2,
                d.ScrollMessage2);
    ini.addBool(ClientDisplay, QStringLiteral("Scroll Line 1"), s.ScrollLine1, d.ScrollLine1);
    ini.addBool(ClientDisplay, QStringLiteral("Scroll Line 2"), s.ScrollLine2, d.ScrollLine2);

    ini.addBool(SpellCheck, QStringLiteral("Spell Check"), s.SpellCheck, d.SpellCheck);
    ini.addBool(SpellCheck, QStringLiteral("English Dictionary"), s.EnglishDictionary,
                d.EnglishDictionary);
    ini.addBool(SpellCheck, QStringLiteral("French Dictionary"), s.FrenchDictionary,
                d.FrenchDictionary);
    ini.addBool(SpellCheck, QStringLiteral("Auto Correct"), s.AutoCorrect, d.AutoCorrect);
    ini.addBool(SpellCheck, QStringLiteral("Correct Sentence Caps"), s.CorrectSentenceCaps,
                d.CorrectSentenceCaps);

    ini.addBool(Update, QStringLiteral("Check for Updates"), s.CheckForUpdates, d.CheckForUpdates);
    ini.addInteger(Update, QStringLiteral("Check for Updates Interval"), s.CheckForUpdatesInterval,
                   d.CheckForUpdatesInterval, 0, MaxCheckForUpdatesInterval);
    ini.addInteger(Update, QStringLiteral("Update URL Connection Type"), s.UpdateURLConnectionType,
                   d.UpdateURLConnectionType);
    ini.addReadOnlyText(Update, QStringLiteral("Update Server"), s.UpdateServer, d.UpdateServer);

    ini.addByte(Email, QStringLiteral("Email Sent Type"), s.EmailSentType, d.EmailSentType);
    ini.addText(Email, QStringLiteral("SMTP Server"), s.SmtpServer, d.SmtpServer);
    ini.addInteger(Email, QStringLiteral("SMTP Port"), s.SmtpPort, d.SmtpPort, 1, MaxSmtpPort);
    ini.addText(Email, QStringLiteral("SMTP User"), s.SmtpUser, d.SmtpUser);
    ini.addText(Email, QStringLiteral("Sender Address"), s.SenderAddress, d.SenderAddress);

    ini.addInteger(Colors, QStringLiteral("Border Color"), s.BorderColor, d.BorderColor);
    ini.addInteger(Colors, QStringLiteral("Border Style"), s.BorderStyle, d.BorderStyle);
    ini.addInteger(Colors, QStringLiteral("Border Style Focused"), s.BorderStyleFocused,
                   d.BorderStyleFocused);
    ini.addBool(Colors, QStringLiteral("Edit Shadow"), s.EditShadow, d.EditShadow);
    ini.addInteger(Colors, QStringLiteral("Edit Background Color"), s.EditBackgroundColor,
                   d.EditBackgroundColor);
    ini.addInteger(Colors, QStringLiteral("Edit Text Color"), s.EditTextColor, d.EditTextColor);
    ini.addInteger(Colors, QStringLiteral("Text"), s.Text, d.Text);
    ini.addText(Colors, QStringLiteral("Ribbon Color"), s.RibbonColor, d.RibbonColor);
    ini.addInteger(Colors, QStringLiteral("Ribbon Style"), s.RibbonStyle, d.RibbonStyle);
}

void readLegacyConnection(const QString &legacyIniBase)
{
    const IniFile legacy(DataDir + legacyIniBase + QStringLiteral(".ini"));
    TAppSystemSettings &s = AppSystemSettings;
    s.Language = static_cast<uint8_t>(legacy.readInteger(General, QStringLiteral("Language"), 0));
    s.SingleUser = legacy.readBool(General, QStringLiteral("Single User"), true);
    s.AliasName = legacy.readString(General, QStringLiteral("Alias Name"), QString());
    s.ServerName = legacy.readString(General, QStringLiteral("Server Name"), QString());
}

QString systemIniPath()
{
    return DataDir + QLatin1String(SystemIniFileName);
}

}  // namespace

void BindReceiptPrinterCodes(IniBindings &ini, const QString &section, TAppSystemSettings &s)
{
    const TAppSystemSettings d;
    ini.addInteger(section, QStringLiteral("Printer Width"), s.PrinterWidth, d.PrinterWidth);
    const auto bindCodes = [&](const char *name, std::array<int, 5> &codes,
                               const std::array<int, 5> &defaults) {
        for (int i = 0; i < 5; ++i) {
            const QString key =
                QStringLiteral("Printer %1 Char #%2").arg(QLatin1String(name)).arg(i + 1);
            ini.addInteger(section, key, codes[i], defaults[i]);
        }
    };
    bindCodes("Init", s.PrinterInitChar, d.PrinterInitChar);
    bindCodes("Regular", s.PrinterRegularChar, d.PrinterRegularChar);
    bindCodes("Double", s.PrinterDoubleChar, d.PrinterDoubleChar);
    bindCodes("Drawer", s.PrinterDrawerChar, d.PrinterDrawerChar);
    bindCodes("Cut Paper", s.PrinterCutPaperChar, d.PrinterCutPaperChar);
    ini.addInteger(section, QStringLiteral("Printer Form Feed"), s.PrinterFormFeed,
                   d.PrinterFormFeed);
}

void ReadSystemIni(const QString &legacyIniBase)
{
    const EnglishFormatScope englishNumbers;
    const IniFile file(systemIniPath());
    IniBindings ini;
    bindSystemSettings(ini, AppSystemSettings);
    ini.read(file);
    AppSystemSettings.AliasName.clear();
    SetOemCodePage(AppSystemSettings.OemCodePage.toLatin1());

    if (!QFileInfo::exists(systemIniPath()) && !legacyIniBase.isEmpty())
        readLegacyConnection(legacyIniBase);
}

bool WriteSystemIni()
{
    const EnglishFormatScope englishNumbers;
    // The edit colours are written as the style controllers hold them: colours imported from an
    // older installation reach the file only this way.
    TAppSystemSettings written = AppSystemSettings;
    const TEditStyleLook &normal = StyleControllers.EditStyleNormal;
    written.BorderColor = normal.BorderColor;
    written.BorderStyle = normal.BorderStyle;
    written.BorderStyleFocused = StyleControllers.EditStyleFocused.BorderStyle;
    written.EditBackgroundColor = normal.Color;
    written.EditTextColor = normal.TextColor;
    written.EditShadow = normal.Shadow;

    IniFile file(systemIniPath());
    IniBindings ini;
    bindSystemSettings(ini, written);
    ini.write(file);
    QString error;
    if (file.save(error))
        return true;
    TellSettingsNotSaved(error);
    return false;
}

void ApplyEditStyles()
{
    const TAppSystemSettings &s = AppSystemSettings;
    TStyleControllerValues &c = StyleControllers;
    c.DefaultStyleFontSize = 9;
    c.EditStyleFontSize = 9;
    c.EditStyleNormal = {s.BorderColor, s.BorderStyle, s.EditShadow, s.EditBackgroundColor,
                         s.EditTextColor};
    c.EditStyleFocused.Color = s.EditBackgroundColor;
    c.EditStyleFocused.TextColor = s.EditTextColor;
    c.EditStyleFocused.BorderColor = s.BorderColor;
    c.EditStyleFocused.BorderStyle = s.BorderStyleFocused;
    c.DefStyleDisabledTextColor = s.Text;
    c.ChkStyleNormalTextColor = s.Text;
    c.ChkStyleDisabledTextColor = s.Text;
}

}  // namespace qv
