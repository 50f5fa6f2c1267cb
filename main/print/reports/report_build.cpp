#include "main/print/reports/report_build.h"

#include "common/file_set.h"
#include "common/folder_sweep.h"
#include "common/program_folder.h"
#include "common/record_bytes.h"
#include "common/start_sweep.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "platform/workbook/xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <future>

namespace kv {

namespace {

// The records of `file`; none when there is no such file.
template <typename Rec> Result<QList<Rec>> RecordsOrNone(const TypedRecordFile<Rec> &file)
{
    Result<QList<Rec>> all = file.readRecords();
    if (!all && all.error() == IoError::Missing)
        return Result<QList<Rec>>::Of({});
    return all;
}

// The chamber reports' input of the chambers in `chambers`.
Result<ReportInput> ReadReportInput(const ChamberFile &chambers, const QString &managerName,
                                    const UnitFlags &units)
{
    using R = Result<ReportInput>;
    ReportInput in;
    const Result<QList<ChamberRecord>> chosen = RecordsOrNone(chambers);
    if (!chosen)
        return R::Fail(chosen.status);
    in.chambers = *chosen;
    // No packaging file is a study without packaging (told apart from one
    // whose file holds no record).
    const PackagingFile packaging = PackagingWorkFile();
    const Result<QList<PackagingRecord>> packs = packaging.readRecords();
    if (!packs && packs.error() != IoError::Missing)
        return R::Fail(packs.status);
    if (packs)
        in.packaging = *packs;
    const Result<QList<AirTempsRecord>> air = RecordsOrNone(AirTempsWorkFile());
    if (!air)
        return R::Fail(air.status);
    in.air = *air;
    in.managerName = managerName;
    in.units = units;
    return R::Of(std::move(in));
}

} // namespace

QString PrintFilePath()
{
    return ProgramFile(kPrintFileName);
}

IoStatus RemovePrintFile()
{
    return RemoveWorkingFiles(ProgramFolder(), {kPrintFileName});
}

Result<ReportInput> ReadPrintInput(const QString &managerName, const UnitFlags &units)
{
    return ReadReportInput(ChamberFileAt(PrintFilePath()), managerName, units);
}

Result<ReportInput> ReadStudyInput(const QString &managerName, const UnitFlags &units)
{
    return ReadReportInput(ChamberWorkFile(), managerName, units);
}

Sheet24Input ReadSheet24Input(int n, const QString &managerName, const QString &studyPath)
{
    Sheet24Input in;
    in.chamber = ChamberWorkFile().read(n);
    // A chamber past the end of the surroundings is calculated with the
    // ambient around it and entering it: so it is printed.
    const std::optional<AirTempsRecord> own = AirTempsWorkFile().readExisting(n);
    in.air = own.value_or(AirTempsRecord{});
    in.air.MeanTemp = MeanTempTaken(own, in.chamber.OutAirDBTemp);
    in.air.EnteringAirTemp = ToInteger(EnteringAirTaken(own, in.chamber.OutAirDBTemp));
    const PackagingFile pack = PackagingWorkFile();
    if (pack.exists() && QFileInfo(pack.path()).size() > 0)
        in.packagingHeatGain = pack.read(n).PackagingHeatGain;
    in.managerName = managerName;
    in.studyPath = studyPath;
    return in;
}

QString StudyManagerName()
{
    if (CountChambers() < 1)
        return {};
    return ReadChamber(1).Client.trimmed();
}

QString ReportManagerName()
{
    const ProgramState &s = State();
    return s.ManagerConfirmed ? s.ManagerName : StudyManagerName();
}

TemplateProblem OpenReportTemplate(ReportKind kind, const QString &password,
                                   xl::ReportWorkbook &book)
{
    const QString path = FindTemplate(kind);
    if (path.isEmpty())
        return TemplateProblem::Missing;
    if (!book.openTemplate(path, password))
        return TemplateProblem::Unreadable;
    return TemplateProblem::None;
}

bool FillReport(ReportKind kind, xl::ReportWorkbook &book, const ReportInput &chambers,
                const Sheet24Input &sheet, const ReportStep &step)
{
    if (kind == ReportKind::Sheet24) {
        book.activate(QStringLiteral("Sheet1"));
        return FillSheet24Report(book, sheet);
    }
    return FillChamberReport(kind, book, chambers, step);
}

namespace {

// Protects every sheet of the workbook without a password: the printed
// one, and the page block the pages were copied from, as the templates
// protect both. The printed sheet stays the active one.
bool ProtectEverySheet(xl::ReportWorkbook &book)
{
    const QString printed = book.activeSheetName();
    for (int i = 0; i < book.workbook().sheetCount(); ++i) {
        const xl::Sheet &sheet = book.workbook().sheet(i);
        if (sheet.name() != printed && !sheet.protection().enabled &&
            (!book.activate(sheet.name()) || !book.protect(QString())))
            return false;
    }
    return book.activate(printed) && book.protect(QString());
}

// Makes the folders a save writes into and protects the sheets when asked.
// What a save killed there left (a workbook and its PDF half replaced, in a
// folder that no start sweeps) is finished or undone first, whatever its
// names; a journal there that is not carried out stays, and goes into
// `swept` for the caller to tell, the save going on.
IoStatus PrepareSave(xl::ReportWorkbook &book, const QStringList &folders, bool protectSheet,
                     IoStatus *swept)
{
    IoStatus told;
    QStringList done;
    for (const QString &folder : folders) {
        if (IoStatus made = MakeReportsFolder(folder); !made)
            return made;
        // A folder named twice (the workbook's and its PDF's) tells once.
        if (!done.contains(folder)) {
            done << folder;
            TakeSweep(told, SweepFolder(folder));
        }
    }
    if (swept)
        *swept = told;
    // A sheet that cannot be protected is no file's fault; a save that fails is.
    if (protectSheet && !ProtectEverySheet(book))
        return IoStatus::Fail(IoError::Failed, book.error());
    return {};
}

} // namespace

IoStatus SaveReport(xl::ReportWorkbook &book, const QString &path, bool protectSheet,
                    IoStatus *swept)
{
    if (IoStatus s = KeptNameRefusal(path); !s)
        return s;
    if (IoStatus s = PrepareSave(book, {QFileInfo(path).absolutePath()}, protectSheet, swept); !s)
        return s;
    return book.saveAs(path);
}

IoStatus SaveReportWithPdf(xl::ReportWorkbook &book, const QString &path, const QString &pdfPath,
                           const QByteArray &pdf, bool protectSheet, IoStatus *swept)
{
    return SaveReportWithPaintedPdf(
        book, path, pdfPath, [&pdf] { return Result<QByteArray>::Of(pdf); }, protectSheet, swept,
        false);
}

IoStatus SaveReportWithPaintedPdf(xl::ReportWorkbook &book, const QString &path,
                                  const QString &pdfPath,
                                  const std::function<Result<QByteArray>()> &paint,
                                  bool protectSheet, IoStatus *swept, bool paintBeside)
{
    for (const QString &p : {path, pdfPath})
        if (IoStatus s = KeptNameRefusal(p); !s)
            return s;
    const QFileInfo workbookFile(path);
    const QFileInfo pdfFile(pdfPath);
    if (IoStatus s = PrepareSave(book, {workbookFile.absolutePath(), pdfFile.absolutePath()},
                                 protectSheet, swept);
        !s)
        return s;
    if (!book.ok())
        return IoStatus::Fail(IoError::Failed, book.error());
    if (!book.isOpen())
        return IoStatus::Fail(IoError::Failed, QStringLiteral("no workbook is open"));
    // The workbook's file is written on a thread of its own while the pages
    // are painted here: both only read the finished book.
    const xl::Workbook &finished = book.workbook();
    std::future<Result<QByteArray>> written;
    if (paintBeside)
        written = std::async(std::launch::async, [&finished] { return xl::XlsxBytes(finished); });
    const Result<QByteArray> painted = paint();
    const Result<QByteArray> xlsx = paintBeside ? written.get() : xl::XlsxBytes(finished);
    if (!painted)
        return painted.status;
    if (!xlsx)
        return IoStatus::Fail(IoError::WriteFailed, xlsx.message());
    const QByteArray &pdf = *painted;
    auto baseOf = [](const QFileInfo &f) {
        const QString name = f.fileName();
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        return dot > 0 ? name.left(dot) : QString();
    };
    const QString base = baseOf(workbookFile);
    const auto hasSuffix = [](const QFileInfo &f, const char *suffix) {
        return f.suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
    };
    if (!base.isEmpty() && workbookFile.absolutePath() == pdfFile.absolutePath() &&
        baseOf(pdfFile) == base && hasSuffix(workbookFile, "xlsx") && hasSuffix(pdfFile, "pdf")) {
        FileSet set(workbookFile.absoluteDir().filePath(FilesJournalName(base)));
        set.replace(workbookFile.absoluteFilePath(), *xlsx);
        set.replace(pdfFile.absoluteFilePath(), pdf);
        return set.commit();
    }
    // Under two names or in two folders the pair has no journal of its own
    // that a start would find: each file is replaced whole in turn.
    if (IoStatus s = ReplaceFile(pdfPath, pdf); !s)
        return s;
    return ReplaceFile(path, *xlsx);
}

} // namespace kv
