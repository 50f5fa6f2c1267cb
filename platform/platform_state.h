#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace kv {

// One record of the printer list "iPrinters.prt": 2170-byte slots.
struct PrinterListRecord
{
    static constexpr int kSize = 2170;
    int16_t Index = 0;    // @0, record number from 1
    QString PrinterName;  // @2, 1024 bytes
    QString PortPart;     // @1026, 512: the ports text up to its first ":"
    QString PortsValue;   // @1538, 512: the ports text, zero byte included
    int32_t ColonPos = 1; // @2050: position of the first ":" + 1 (1 if none)
};

// The program-wide values of the platform helpers, one set per program.
struct PlatformState
{
    QString ChosenPrinterName;        // the printer the print dialogs go back to
    int16_t PrinterChanged = 0;       // -1 after the printer dialog switched printers
    QString DefaultPrinter;           // read by the print dialogs; stays empty
    PrinterListRecord PrinterListRec; // buffer of FindPrinterInList
    int16_t OsVersionLevel = -3;      // 0 v4, -1 v5, -2 v6, -3 other (always here)
    int16_t OsIsVersion4 = 0;
};

PlatformState &Platform();
void ResetPlatform();

} // namespace kv
