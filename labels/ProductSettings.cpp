#include "labels/ProductSettings.h"
#include "framework/core/SettingsSaving.h"
#include "labels/LabelZoom.h"

#include "framework/core/AppEnvironment.h"
#include "framework/core/FormatSettings.h"
#include "framework/core/IniBindings.h"
#include "framework/core/IniFile.h"
#include "framework/core/StyleControllerValues.h"
#include "framework/core/SystemSettings.h"
#include "framework/core/Translation.h"

namespace qv {

TProductSettings ProductSettings;
QString ProductIniFileName;

namespace {

const QString Print = QStringLiteral("Print");
const QString Scale = QStringLiteral("Scale");
const QString Label = QStringLiteral("Label");

void bindPrint(IniBindings &ini, TProductSettings &s, const TProductSettings &d)
{
    ini.addBool(Print, QStringLiteral("Show Label Printer Dialog"), s.ShowLabelPrinterDialog,
                d.ShowLabelPrinterDialog);
    ini.addBool(Print, QStringLiteral("Show Receipt Printer"), s.ShowReceiptPrinter,
                d.ShowReceiptPrinter);
    ini.addBool(Print, QStringLiteral("Use Receipt Printer"), s.UseReceiptPrinter,
                d.UseReceiptPrinter);
}

// The scale and label keys, which the legacy import takes over under the same names.
void bindScaleAndLabel(IniBindings &ini, TProductSettings &s, const TProductSettings &d)
{
    ini.addWord(Scale, QStringLiteral("Com Port"), s.ComPort, d.ComPort);
    ini.addText(Scale, QStringLiteral("Port Name"), s.PortName, d.PortName);
    ini.addInteger(Scale, QStringLiteral("Baud Rate"), s.BaudRate, d.BaudRate);
    ini.addWord(Scale, QStringLiteral("DataBits"), s.DataBits, d.DataBits);
    ini.addWord(Scale, QStringLiteral("StopBits"), s.StopBits, d.StopBits);
    ini.addWord(Scale, QStringLiteral("Parity"), s.Parity, d.Parity);
    ini.addWord(Scale, QStringLiteral("Scale Data Start"), s.ScaleDataStart, d.ScaleDataStart);
    ini.addWord(Scale, QStringLiteral("Scale Data Length"), s.ScaleDataLength, d.ScaleDataLength);
    ini.addText(Scale, QStringLiteral("Scale Command"), s.ScaleCommand, d.ScaleCommand);
    // "Commant" is how the key has always been spelled in the files.
    ini.addWord(Scale, QStringLiteral("Scale Commant Terminator 1"), s.ScaleCommandTerminator1,
                d.ScaleCommandTerminator1);
    ini.addWord(Scale, QStringLiteral("Scale Commant Terminator 2"), s.ScaleCommandTerminator2,
                d.ScaleCommandTerminator2);
    ini.addText(Label, QStringLiteral("Default Label Format"), s.DefaultLabelFormat,
                d.DefaultLabelFormat);
    ini.addInteger(Label, QStringLiteral("Initial Label Number"), s.InitialLabelNumber,
                   d.InitialLabelNumber);
    // A zoom of 0 or below would make the label vanish; a huge one, the program crawl.
    ini.addInteger(Label, QStringLiteral("Initial Label Zoom"), s.InitialLabelZoom,
                   d.InitialLabelZoom, MinLabelZoom, MaxLabelZoom);
    ini.addInteger(Label, QStringLiteral("Initial Label Zoom Mode"), s.InitialLabelZoomMode,
                   d.InitialLabelZoomMode);
}

void bindProductSettings(IniBindings &ini, TProductSettings &s)
{
    const TProductSettings d;
    bindPrint(ini, s, d);
    bindScaleAndLabel(ini, s, d);
}

}  // namespace

void ReadProductIni()
{
    const EnglishFormatScope englishNumbers;
    ProductIniFileName = DataDir + QLatin1String(ProductIniName);
    IniBindings ini;
    bindProductSettings(ini, ProductSettings);
    ini.read(IniFile(ProductIniFileName));
}

bool WriteProductIni()
{
    const EnglishFormatScope englishNumbers;
    IniFile file(ProductIniFileName);
    IniBindings ini;
    bindProductSettings(ini, ProductSettings);
    ini.write(file);
    QString error;
    if (file.save(error))
        return true;
    TellSettingsNotSaved(error);
    return false;
}

void ImportLegacyIni()
{
    const EnglishFormatScope englishNumbers;
    const QString General = QStringLiteral("General");
    const QString Reminder = QStringLiteral("Reminder");
    const QString EditColours = QStringLiteral("Edit Display Colours");
    const QString FormColours = QStringLiteral("Form Colours");
    TAppSystemSettings &a = AppSystemSettings;
    const TAppSystemSettings d;
    TEditStyleLook &normal = StyleControllers.EditStyleNormal;

    IniBindings ini;
    ini.addBool(Reminder, QStringLiteral("Check for Updates"), a.CheckForUpdates, true);
    ini.addBool(General, QStringLiteral("Grid Header Auto Height"), a.GridHeaderAutoHeight, false);
    ini.addBool(General, QStringLiteral("Field Immediate Dropdown"), a.FieldImmediateDropdown,
                false);
    ini.addBool(General, QStringLiteral("Grid Immediate Dropdown"), a.GridImmediateDropdown, false);
    ini.addInteger(General, QStringLiteral("PT600 ComPort"), a.ComPort, 1);
    ini.addInteger(General, QStringLiteral("Search Key Delay"), a.SearchKeyDelay, 1000);
    ini.addInteger(Print, QStringLiteral("Query Timeout"), a.QueryTimeout, -1);
    ini.addByte(General, QStringLiteral("Language"), a.Language, 0);
    ini.addText(General, QStringLiteral("Backup Dir"), a.BackupDir, d.BackupDir);
    ini.addText(General, QStringLiteral("Server Name"), a.ServerName, QString());
    ini.addText(General, QStringLiteral("Username"), a.Username, QStringLiteral("Administrator"));
    ini.addBool(General, QStringLiteral("Single User"), a.SingleUser, true);
    ini.addInteger(General, QStringLiteral("Form Scale"), a.FormScale, 100, MinFormScale,
                   MaxFormScale);
    ini.addBool(Print, QStringLiteral("Print Frames"), a.PrintFrames, true);
    ini.addBool(Print, QStringLiteral("Print Shades"), a.PrintShades, true);
    ini.addBool(Print, QStringLiteral("Print Lines"), a.PrintLines, true);
    ini.addFloat(Print, QStringLiteral("Line Thickness"), a.LineThickness, 0.5, MinLineThickness,
                 MaxLineThickness);
    ini.addInteger(Print, QStringLiteral("Shade Color"), a.ShadeColor, 0xF0F0F0);
    ini.addBool(Print, QStringLiteral("Suppress Repeated"), a.SuppressRepeated, true);
    ini.addText(Print, QStringLiteral("Report Printer"), a.ReportPrinter, QString());
    for (int slot = 0; slot < 5; ++slot) {
        const QString key = slot == 0 ? QStringLiteral("Label Printer")
                                      : QStringLiteral("Label Printer %1").arg(slot + 1);
        ini.addText(Print, key, a.LabelPrinter[slot], QString());
    }
    ini.addText(Print, QStringLiteral("Receipt Printer"), a.ReceiptPrinter, QString());
    bindPrint(ini, ProductSettings, TProductSettings());
    BindReceiptPrinterCodes(ini, QStringLiteral("Printer"), a);
    ini.addInteger(EditColours, QStringLiteral("Border Color"), normal.BorderColor, d.BorderColor);
    ini.addInteger(EditColours, QStringLiteral("Border Style"), normal.BorderStyle, 5);
    ini.addInteger(EditColours, QStringLiteral("Border Style Focused"),
                   StyleControllers.EditStyleFocused.BorderStyle, 5);
    ini.addBool(EditColours, QStringLiteral("Edit Shadow"), normal.Shadow, false);
    ini.addInteger(EditColours, QStringLiteral("Edit Background Color"), normal.Color,
                   static_cast<int>(0xFF000005u));
    ini.addInteger(EditColours, QStringLiteral("Edit Text Color"), normal.TextColor,
                   static_cast<int>(0xFF000008u));
    ini.addInteger(FormColours, QStringLiteral("Text"), a.Text, 9126421);
    ini.addText(FormColours, QStringLiteral("Ribbon Color"), a.RibbonColor, QStringLiteral("Blue"));
    ini.addInteger(General, QStringLiteral("Ribbon Style"), a.RibbonStyle, 1);
    bindScaleAndLabel(ini, ProductSettings, TProductSettings());
    ini.read(IniFile(DataDir + QLatin1String(LegacyIniName)));

    StyleControllers.ChkStyleNormalTextColor = a.Text;
    StyleControllers.ChkStyleDisabledTextColor = a.Text;
}

}  // namespace qv
