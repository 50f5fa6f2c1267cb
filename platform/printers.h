#pragma once

#include "common/file_io.h"
#include "platform/platform_state.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>

class QPrinter;
class QWidget;

namespace kv {

// The AbortFlag a cancelled (or failed) printer dialog leaves.
inline constexpr int16_t kPrinterDialogCancelled = 327;

// The printer list "iPrinters.prt" of the program folder and the printer the
// program prints on. The system's default printer is never changed: the
// chosen printer is kept by the program for its print jobs.

QByteArray EncodePrinterListRecord(const PrinterListRecord &rec);
PrinterListRecord DecodePrinterListRecord(const QByteArray &bytes);
// The record of the index-th printer (from 1) with its ports text.
PrinterListRecord MakePrinterListRecord(int index, const QString &name, const QString &portsValue);

// Rewrites "iPrinters.prt" from the installed printers (print system); why
// the file could not be written (the old file then stays).
IoStatus BuildPrinterList();
// The same from a given list of (printer name, ports text).
IoStatus BuildPrinterListFrom(const QList<QPair<QString, QString>> &printers);
// Leaves in Platform().PrinterListRec the record of the trimmed name (exact
// comparison); true when found. A missing or empty file leaves it as it was.
bool FindPrinterInList(const QString &name);

// The system's default printer name ("" when there is none).
QString DefaultPrinterName();

// The program's current printer, with the settings chosen in the dialog; the
// print jobs print on it. Its name is kept apart (a name the print system
// does not know would turn the QPrinter into a PDF writer).
QPrinter &CurrentPrinter();
QString CurrentPrinterName();
// The installed printers (print system, or the test source).
QStringList InstalledPrinters();

// Empties name, shows the printer dialog preset with the current printer. OK:
// the dialog's printer and settings become current; when its name differs
// (case ignored) from the one before, PrinterChanged := -1 and name receives
// it. Cancel or failure: AbortFlag := kPrinterDialogCancelled (failure also shows its message).
void SelectPrinterByName(QWidget *form, QString &name);

// Makes the printer named by ChosenPrinterName the program's current printer
// again (when installed). The system default stays as it is.
void ApplyChosenPrinter();
// Same as ApplyChosenPrinter with the chosen name; false when not installed.
bool SetDefaultPrinter9x(const QString &name);
void SetDefaultPrinterDevice();
void SetDefaultPrinterFromChoice();
// No effect; DefaultPrinter stays empty.
void SelectDefaultPrinterInList(QWidget *printDialog);

// Test hooks: the installed printers and the default as the print system
// would report them (empty functions: the print system again), and a
// stand-in for the printer dialog: returns false for cancel, else sets the
// chosen printer name (and may change the printer's settings).
void SetPrinterSourceForTests(std::function<QStringList()> printers,
                              std::function<QString()> defaultPrinter);
using PrinterDialogHook = std::function<bool(QPrinter &, QString &chosenName)>;
void SetPrinterDialogHook(PrinterDialogHook hook);

} // namespace kv
