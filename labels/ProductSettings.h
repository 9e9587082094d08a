#pragma once

#include <QString>

#include <cstdint>

namespace qv {

// The label application's settings of "QV3.ini", one member per key, named after the key.
struct TProductSettings {
    // [Print]
    bool ShowLabelPrinterDialog = true;
    bool ShowReceiptPrinter = false;
    bool UseReceiptPrinter = false;
    // [Scale]
    uint16_t ComPort = 1;
    // A device for the scale that the "COMn" rule (/dev/ttyS(n-1)) does not reach, such as
    // /dev/ttyUSB0; empty: the rule applies.
    QString PortName;
    int BaudRate = 9600;
    uint16_t DataBits = 8;
    uint16_t StopBits = 0;  // 0 one, 1 one and a half, 2 two
    uint16_t Parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    uint16_t ScaleDataStart = 1;
    uint16_t ScaleDataLength = 10;
    QString ScaleCommand;
    uint16_t ScaleCommandTerminator1 = 13;
    uint16_t ScaleCommandTerminator2 = 0;
    // [Label]
    QString DefaultLabelFormat;
    int InitialLabelNumber = 0;
    int InitialLabelZoom = 100;
    int InitialLabelZoomMode = 0;  // 0 the zoom above, 1 whole page, 2 page width
};

extern TProductSettings ProductSettings;
// Full path of "QV3.ini", set by ReadProductIni.
extern QString ProductIniFileName;

inline constexpr const char *ProductIniName = "QV3.ini";
inline constexpr const char *LegacyIniName = "QV3x.ini";

// Loads ProductSettings from DataDir + "QV3.ini"; a missing file gives every default.
void ReadProductIni();
// Writes every key to ProductIniFileName, keeping keys it does not own. A failure shows
// "Ini file cannot be saved." and returns false; the program goes on with the settings in memory.
bool WriteProductIni();
// Takes over the settings of the old single settings file "QV3x.ini" into AppSystemSettings,
// ProductSettings and the edit style controllers. Writes no file itself.
void ImportLegacyIni();

}  // namespace qv
