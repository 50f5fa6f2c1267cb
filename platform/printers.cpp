/*
 * Keeps the program's own choice of printer and the printer list file of fixed-size slots. A
 * static PrinterSetup holds the current name, the QPrinter and the test hooks; the name comes from
 * the default printer at first, then from MakeCurrent, which takes installed names only, or
 * straight from an accepted dialog. The list file is built by encoding one record per printer and
 * searched by decoding slot after slot, the hit being left in Platform(). The name is kept beside
 * the QPrinter, as the two can differ.
 */
#include "platform/printers.h"

#include "common/common_state.h"
#include "common/program_folder.h"
#include "common/record_bytes.h"
#include "common/record_file.h"
#include "platform/modal.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <memory>

namespace kv {

namespace {

constexpr int kRecordSize = PrinterListRecord::kSize;

struct PrinterSetup
{
    // When empty, the print system is asked, and the current name is also passed on to the
    // QPrinter.
    std::function<QStringList()> printers;
    std::function<QString()> defaultPrinter;
    PrinterDialogHook dialogHook;
    // Made by the first CurrentPrinter call and kept from then on, so settings chosen in the
    // dialog last from job to job.
    std::unique_ptr<QPrinter> current;
    QString currentName;
    // Tells a name not yet looked up from one that is empty because there is no default printer.
    bool currentNameSet = false;
};

PrinterSetup &Setup()
{
    static PrinterSetup s;
    return s;
}

QString ListPath()
{
    return ProgramFile(QStringLiteral("iPrinters.prt"));
}

// Makes an installed printer (name compared without regard to case) the
// program's current printer; false when none has that name.
bool MakeCurrent(const QString &name)
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return false;
    for (const QString &installed : InstalledPrinters()) {
        if (installed.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        PrinterSetup &s = Setup();
        // The installed spelling is stored, not the caller's: asking for "laser" leaves "Laser"
        // when that is the installed name.
        s.currentName = installed;
        s.currentNameSet = true;
        if (!s.printers) // a real printer: the QPrinter follows it
            CurrentPrinter().setPrinterName(installed);
        return true;
    }
    return false;
}

} // namespace

QByteArray EncodePrinterListRecord(const PrinterListRecord &rec)
{
    // The fields lie end to end: 2 + 1024 = 1026, + 512 = 1538, + 512 = 2050, + 4 = 2054, which
    // leaves the last 116 of the 2170 bytes unwritten.
    RecordWriter w(kRecordSize);
    w.putI16(0, rec.Index);
    w.putText(2, 1024, rec.PrinterName.trimmed());
    w.putText(1026, 512, rec.PortPart);
    // The ports text as stored, its terminating zero byte included.
    w.putText(1538, 512, rec.PortsValue + QChar(u'\0'));
    w.putI32(2050, rec.ColonPos);
    return w.bytes(); // the reserved fields and the padding stay zero
}

PrinterListRecord DecodePrinterListRecord(const QByteArray &bytes)
{
    const RecordReader r(bytes, kRecordSize);
    PrinterListRecord rec;
    rec.Index = r.i16(0);
    rec.PrinterName = r.text(2, 1024);
    rec.PortPart = r.text(1026, 512);
    // Read raw so that the zero byte the encoder appended can be found and cut off; without one
    // the whole field is taken.
    QString ports = r.rawText(1538, 512);
    const qsizetype zero = ports.indexOf(QChar(u'\0'));
    if (zero >= 0)
        ports.truncate(zero);
    rec.PortsValue = ports;
    rec.ColonPos = r.i32(2050);
    return rec;
}

PrinterListRecord MakePrinterListRecord(int index, const QString &name, const QString &portsValue)
{
    PrinterListRecord rec;
    rec.Index = static_cast<int16_t>(index);
    rec.PrinterName = name.trimmed();
    rec.PortsValue = portsValue;
    const qsizetype colon = portsValue.indexOf(u':');
    // 1-based position of the first ":" plus 1; 1 when there is none.
    rec.ColonPos = colon < 0 ? 1 : static_cast<int32_t>(colon + 2);
    // The part keeps its colon: "CUPS,Laser:" has it at index 10, so ColonPos is 12 and left(11)
    // takes the text through the colon. Without a colon left(0) gives an empty part.
    rec.PortPart = portsValue.left(rec.ColonPos - 1);
    return rec;
}

QStringList InstalledPrinters()
{
    const PrinterSetup &s = Setup();
    if (s.printers)
        return s.printers();
    return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinterName()
{
    const PrinterSetup &s = Setup();
    if (s.defaultPrinter)
        return s.defaultPrinter();
    return QPrinterInfo::defaultPrinterName();
}

IoStatus BuildPrinterListFrom(const QList<QPair<QString, QString>> &printers)
{
    QByteArray all;
    int index = 0;
    for (const auto &p : printers)
        all += EncodePrinterListRecord(MakePrinterListRecord(++index, p.first, p.second));
    // The records are joined first and handed over in one replacement. With no printers the
    // contents are empty, and FindPrinterInList answers false for an empty file.
    return ReplaceKeptFileContents(ListPath(), all);
}

IoStatus BuildPrinterList()
{
    QList<QPair<QString, QString>> list;
    for (const QString &name : InstalledPrinters())
        list.append({name, QStringLiteral("CUPS,") + name + QStringLiteral(":")});
    return BuildPrinterListFrom(list);
}

bool FindPrinterInList(const QString &name)
{
    const QFileInfo fi(ListPath());
    if (!fi.isFile() || fi.size() <= 0)
        return false;
    // Rounded to the nearest slot, so a tail of half a slot or more counts as a record: 5500 bytes
    // are 2.53 slots and give 3.
    const int count = static_cast<int>(std::lround(double(fi.size()) / kRecordSize));
    const RecordFile file(ListPath(), kRecordSize);
    const QString wanted = name.trimmed();
    for (int n = 1; n <= count; ++n) {
        const PrinterListRecord rec = DecodePrinterListRecord(file.read(n));
        // Case matters here, unlike in MakeCurrent, and the first of several equal names wins.
        if (rec.PrinterName.trimmed() == wanted) {
            Platform().PrinterListRec = rec;
            return true;
        }
    }
    // Not found: the buffer keeps what it held, never a stale other printer.
    return false;
}

QPrinter &CurrentPrinter()
{
    PrinterSetup &s = Setup();
    if (!s.current)
        s.current = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *s.current;
}

QString CurrentPrinterName()
{
    PrinterSetup &s = Setup();
    // The default is asked for once and then kept, so a later change of the system's default is
    // not followed.
    if (!s.currentNameSet) {
        s.currentName = DefaultPrinterName();
        s.currentNameSet = true;
    }
    return s.currentName;
}

namespace {

// Keeps a dialog that grows (the printer dialog's "Options >>") inside the
// screen: when its frame runs past the bottom it is moved up.
class KeepOnScreen : public QObject
{
public:
    explicit KeepOnScreen(QWidget &dialog) : QObject(&dialog), m_dialog(dialog)
    {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Show matters too, as a dialog may open too low. Fitting moves the dialog without
        // resizing it, so it does not call itself again through Resize.
        if (watched == &m_dialog &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Show))
            fit();
        // False lets the dialog handle the event itself.
        return false;
    }

private:
    void fit()
    {
        const QScreen *screen = m_dialog.screen();
        if (!screen)
            return;
        const QRect room = screen->availableGeometry();
        const QRect frame = m_dialog.frameGeometry();
        QPoint to = m_dialog.pos();
        // Moved up by the overhang but no further than the gap above, so the title bar stays in
        // reach. With room 0 to 1000 and a frame from 50 to 1100, the overhang is 100 and the gap
        // 50: it moves up 50.
        if (frame.bottom() > room.bottom())
            to.ry() -= std::min(frame.bottom() - room.bottom(), frame.top() - room.top());
        if (frame.right() > room.right())
            to.rx() -= std::min(frame.right() - room.right(), frame.left() - room.left());
        if (to != m_dialog.pos())
            m_dialog.move(to);
    }

    QWidget &m_dialog;
};

} // namespace

void SelectPrinterByName(QWidget *form, QString &name)
{
    name.clear();
    PrinterSetup &s = Setup();
    QPrinter &printer = CurrentPrinter();
    const QString before = CurrentPrinterName();
    // The QPrinter may not hold this name yet, since CurrentPrinterName can take the system's
    // default without touching it.
    if (!s.printers && !before.isEmpty())
        printer.setPrinterName(before);

    bool accepted = false;
    QString chosen;
    if (s.dialogHook) {
        accepted = s.dialogHook(printer, chosen);
    } else {
        QPrintDialog dialog(&printer, form);
        dialog.setObjectName(QStringLiteral("PrinterDialog"));
        // The dialog owns the filter as its child, so both go together.
        new KeepOnScreen(dialog);
        // With no printer installed the dialog offers a PDF file, named by
        // the user, in place of an empty list.
        const bool noPrinter = InstalledPrinters().isEmpty();
        if (noPrinter) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            // A file name already set, as by an earlier showing, is kept.
            if (printer.outputFileName().isEmpty())
                printer.setOutputFileName(QDir::home().filePath(QStringLiteral("Kelvara.pdf")));
        }
        dialog.setOption(QAbstractPrintDialog::PrintToFile, noPrinter);
        dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
        accepted = ShowModal(dialog) == QDialog::Accepted;
        // An accepted dialog has written its choice into the printer, so the name is read from
        // there.
        chosen = printer.printerName();
    }
    // A cancel leaves the current name and PrinterChanged as they were.
    if (!accepted) {
        Common().AbortFlag = kPrinterDialogCancelled;
        return;
    }
    if (chosen.compare(before, Qt::CaseInsensitive) != 0) {
        Platform().PrinterChanged = -1;
        name = chosen;
        // MakeCurrent refuses an empty or not installed name; the dialog's choice is then kept by
        // name alone, so CurrentPrinterName still reports it.
        if (!MakeCurrent(chosen)) {
            s.currentName = chosen;
            s.currentNameSet = true;
        }
    }
}

bool SetDefaultPrinter9x(const QString &name)
{
    return MakeCurrent(name);
}

// Like the two functions below, hands ChosenPrinterName to MakeCurrent and drops the result: an
// empty or not installed name leaves the current printer as it is.
void SetDefaultPrinterDevice()
{
    SetDefaultPrinter9x(Platform().ChosenPrinterName);
}

void ApplyChosenPrinter()
{
    SetDefaultPrinter9x(Platform().ChosenPrinterName);
}

void SetDefaultPrinterFromChoice()
{
    SetDefaultPrinter9x(Platform().ChosenPrinterName);
}

void SelectDefaultPrinterInList(QWidget *)
{
}

void SetPrinterSourceForTests(std::function<QStringList()> printers,
                              std::function<QString()> defaultPrinter)
{
    PrinterSetup &s = Setup();
    s.printers = std::move(printers);
    s.defaultPrinter = std::move(defaultPrinter);
    // Forgetting the name makes the next CurrentPrinterName ask the new source for its default. A
    // QPrinter already made stays, with its settings.
    s.currentName.clear();
    s.currentNameSet = false;
}

void SetPrinterDialogHook(PrinterDialogHook hook)
{
    Setup().dialogHook = std::move(hook);
}

} // namespace kv
