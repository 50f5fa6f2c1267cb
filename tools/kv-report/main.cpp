// Builds one report over every chamber of the study in a program folder, as
// the print dialog does with all chambers chosen, and saves the workbook:
//
//   kv-report FOLDER KIND OUT.xlsx [--unit kw|watts|kcalh|rt|btuh] [--pdf OUT.pdf]
//
// KIND is results, summary, data or sheet24 (chamber 1's more-than-24-hours
// sheet, with the values the more-than-24-hours form starts with), stats (the
// statistics per m² and m³) or sums (the group sums of every chamber as the
// group sums form gives them when it opens: 10 %, 20 h, 100 % concurrency). The unit is
// that of "EXTRAS.DEF" unless --unit names one; --pdf also renders the
// printed pages. Its start first clears what killed programs left, as every
// program's start does (SweepProgramFolders); the study's working files are
// then only read, and the statistics make their copies in a temporary folder
// of their own. Every kind names the project manager as the forms do
// (ReportManagerName), and every kind that prints loads is refused, as the
// forms refuse the statistics and the group sums, when a load it prints is
// not a number (the chamber and the load named). A results, summary or
// data workbook of more chambers than it holds (MostChambersSaved: 1,024
// for the results and the data) is refused before any work. The command
// line is checked first (an output that names a folder and no file is one
// that cannot be followed); the application that paints is made for --pdf
// only. Exit status 0 on success, each file written named on stdout; 2 for
// a command line that cannot be followed (an output whose folder is missing
// or cannot be written among them: no folder is made); 3 when the study
// gives nothing to report (no chamber, or loads not calculated yet:
// calculated.h); otherwise 1; the reason on stderr.

#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/start_sweep.h"
#include "editors/defaults/files/defaults_files.h"
#include "main/calc/calculate_all.h"
#include "main/calc/load_units.h"
#include "main/calc/results_file.h"
#include "main/print/reports/report_build.h"
#include "main/records/working_files.h"
#include "platform/settings.h"
#include "platform/workbook/print/sheet_printing.h"
#include "platform/workbook/xlsx_writer.h"
#include "tools/kv-calc/command_line.h"
#include "tools/kv-report/calculated.h"
#include "tools/kv-report/stats_kinds.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

#include <cstdio>
#include <optional>
#include <utility>

namespace {

int Fail(int code, const QString &why)
{
    std::fprintf(stderr, "kv-report: %s\n", why.toUtf8().constData());
    return code;
}

// The same, with a name given on the command line as the system gave it.
int Fail(int code, const QString &before, const char *name, const QString &after)
{
    std::fprintf(stderr, "kv-report: %s%s%s\n", before.toUtf8().constData(), name,
                 after.toUtf8().constData());
    return code;
}

// One line for each file written, by its whole path, or as it was given
// when its name is not text.
void TellWritten(const QString &path, const QString &absolute, const char *given)
{
    if (path == QFile::decodeName(given))
        std::printf("%s written\n", qPrintable(QDir::toNativeSeparators(absolute)));
    else
        std::printf("%s written\n", given);
}

int Usage()
{
    std::fprintf(stderr, "usage: kv-report FOLDER results|summary|data|sheet24|stats|sums OUT.xlsx "
                         "[--unit kw|watts|kcalh|rt|btuh] [--pdf OUT.pdf]\n");
    return 2;
}

std::optional<kv::ReportKind> KindOf(const QString &word)
{
    if (word == QLatin1String("results"))
        return kv::ReportKind::Results;
    if (word == QLatin1String("summary"))
        return kv::ReportKind::Summary;
    if (word == QLatin1String("data"))
        return kv::ReportKind::Data;
    if (word == QLatin1String("sheet24"))
        return kv::ReportKind::Sheet24;
    return std::nullopt;
}

std::optional<kv::LoadUnit> UnitOfOption(const QString &word)
{
    if (word == QLatin1String("kw"))
        return kv::LoadUnit::Kw;
    if (word == QLatin1String("watts"))
        return kv::LoadUnit::Watts;
    if (word == QLatin1String("kcalh"))
        return kv::LoadUnit::KcalH;
    if (word == QLatin1String("rt"))
        return kv::LoadUnit::RT;
    if (word == QLatin1String("btuh"))
        return kv::LoadUnit::BtuH;
    return std::nullopt;
}

kv::UnitFlags FlagsOf(kv::LoadUnit unit)
{
    kv::UnitFlags f;
    switch (unit) {
    case kv::LoadUnit::KcalH:
        f.KcalH = -1;
        break;
    case kv::LoadUnit::Watts:
        f.Watts = -1;
        break;
    case kv::LoadUnit::Kw:
        f.Kw = -1;
        break;
    case kv::LoadUnit::RT:
        f.RT = -1;
        break;
    case kv::LoadUnit::BtuH:
        f.BtuH = -1;
        break;
    }
    return f;
}

// An output named by its folder alone ("OUT/", "OUT/.", "OUT/..", or a
// folder that is there) names no file to write.
bool NamesNoFile(const char *arg)
{
    const QByteArray name(arg);
    const QByteArray leaf = name.mid(name.lastIndexOf('/') + 1);
    return leaf.isEmpty() || leaf == "." || leaf == ".." ||
           QFileInfo(QFile::decodeName(name)).isDir();
}

// The command line as it was given: file names as the bytes the system gave,
// words as text.
struct CommandLine
{
    char *program = nullptr;
    const char *folderGiven = nullptr;
    QString kindWord;
    std::optional<kv::ReportKind> kind; // none for the statistics and the group sums
    bool statsKind = false;
    const char *outGiven = nullptr;
    std::optional<kv::LoadUnit> unit; // none when --unit is not given
    const char *pdfGiven = nullptr;   // none when --pdf is not given
};

// The command line, or nullopt when it cannot be followed.
std::optional<CommandLine> ReadCommandLine(int argc, char **argv)
{
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (args.size() < 4)
        return std::nullopt;
    CommandLine line;
    line.program = argv[0];
    line.folderGiven = argv[1];
    line.kindWord = args[2];
    line.kind = KindOf(args[2]);
    line.statsKind = args[2] == QLatin1String("stats") || args[2] == QLatin1String("sums");
    line.outGiven = argv[3];
    if (!line.kind && !line.statsKind)
        return std::nullopt;
    for (int i = 4; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--unit") && i + 1 < args.size()) {
            line.unit = UnitOfOption(args[++i]);
            if (!line.unit)
                return std::nullopt;
        } else if (args[i] == QLatin1String("--pdf") && i + 1 < args.size()) {
            line.pdfGiven = argv[++i];
        } else {
            return std::nullopt;
        }
    }
    return line;
}

// The folders the command line names: the program folder and the outputs'.
struct Places
{
    QString folder;  // the program folder, whole
    QString outPath; // the workbook as given, and whole
    QString out;
    QString pdfPath; // the printed pages as given, and whole; "" without --pdf
    QString pdf;
};

// The program folder is one, and each output a file in a folder that is
// there and can be written. Gives the exit status when they are not.
std::optional<int> CheckPlaces(const CommandLine &line, Places &places)
{
    const QString folderPath = kv::tool::FolderArgument(line.folderGiven);
    const QFileInfo folder(folderPath);
    if (folderPath.isEmpty() || !folder.isDir())
        return Fail(2, QString(), line.folderGiven, QStringLiteral(" is not a folder"));
    places.folder = folder.absoluteFilePath();
    // A command line that names no file to write is told before anything is
    // done.
    for (const char *given : {line.outGiven, line.pdfGiven})
        if (given && NamesNoFile(given))
            return Fail(2, QString(), given,
                        QStringLiteral(" names a folder, not a file: give the report a name"));
    places.outPath = kv::tool::OutputFileArgument(line.outGiven);
    if (places.outPath.isEmpty())
        return Fail(2, QStringLiteral("the folder of "), line.outGiven,
                    QStringLiteral(" cannot be opened"));
    places.out = QFileInfo(places.outPath).absoluteFilePath();
    if (line.pdfGiven) {
        places.pdfPath = kv::tool::OutputFileArgument(line.pdfGiven);
        if (places.pdfPath.isEmpty())
            return Fail(2, QStringLiteral("the folder of "), line.pdfGiven,
                        QStringLiteral(" cannot be opened"));
        places.pdf = QFileInfo(places.pdfPath).absoluteFilePath();
    }
    // An output goes into a folder that is there and can be written: none
    // is made, and one that is missing is told before any work.
    for (const auto &[path, given] :
         {std::pair{places.out, line.outGiven}, std::pair{places.pdf, line.pdfGiven}}) {
        if (path.isEmpty())
            continue;
        const QFileInfo place(QFileInfo(path).absolutePath());
        if (!place.isDir())
            return Fail(2, QStringLiteral("the folder of "), given,
                        QStringLiteral(" cannot be opened: %1 is no folder")
                            .arg(QDir::toNativeSeparators(place.filePath())));
        if (!place.isWritable())
            return Fail(2, QStringLiteral("the folder of "), given,
                        QStringLiteral(" cannot be opened: %1 cannot be written")
                            .arg(QDir::toNativeSeparators(place.filePath())));
    }
    return std::nullopt;
}

// Makes `folder` the program folder and clears what killed programs left in
// it. Gives the exit status when the working files cannot be read.
std::optional<int> OpenProgramFolder(const QString &folder)
{
    qputenv("KELVARA_HOME", QFile::encodeName(folder));
    kv::ResetProgramFolder();
    // What killed programs left in the folder's sets goes first, as at every
    // program's start.
    // Each journal that was not carried out (or was removed as a power cut
    // left it), and each folder that could not be held, is a line of its own.
    for (const QString &line : kv::NotesLines(kv::SweepProgramFolders().notes))
        std::fprintf(stderr, "kv-report: %s\n", line.toUtf8().constData());
    kv::SetSignsFromLocale();
    // A calculation whose journal stays may have left its outputs half in
    // place: nothing is reported from them, as nothing is calculated.
    if (const kv::IoStatus recovered = kv::RecoverCalculationOutputs(); !recovered)
        return Fail(1, kv::UnrecoveredOutputsText(recovered) + QStringLiteral(": nothing written"));

    // A working file that is there but cannot be read (a pipe or a folder in
    // its place, one larger than any study's) is told, never waited on or
    // read as zeros.
    if (const QStringList unread = kv::UnreadableWorkFiles(); !unread.isEmpty())
        return Fail(1, unread.first() + QStringLiteral(": nothing written"));
    return std::nullopt;
}

// The study has chambers, as many as the workbook holds, and the loads the
// report prints. Gives the exit status when it has not.
std::optional<int> CheckStudyReady(const CommandLine &line)
{
    const std::optional<kv::ReportKind> &kind = line.kind;
    const int chamberCount = kv::CountChambers();
    if (chamberCount < 1)
        return Fail(3, QStringLiteral("no chamber in "), line.folderGiven, QString());
    // A workbook that cannot hold every chamber of the study is refused
    // before any work.
    if (const std::optional<int> most = kind ? kv::MostChambersSaved(*kind) : std::nullopt;
        most && chamberCount > *most) {
        const QLocale english(QLocale::English);
        return Fail(1,
                    QStringLiteral("a %1 workbook holds at most %2 chambers, %3 (a sheet holds "
                                   "at most %4 page breaks); the study in ")
                        .arg(line.kindWord, english.toString(*most),
                             *kind == kv::ReportKind::Summary
                                 ? QStringLiteral("%1 a page").arg(kv::kSummaryLinesPerPage)
                                 : QStringLiteral("a page each"),
                             english.toString(kv::xl::kMostPageBreaks)),
                    line.folderGiven,
                    QStringLiteral(" has %1: nothing written").arg(english.toString(chamberCount)));
    }
    // Every report but the chamber data prints loads; the more-than-24-hours
    // sheet those of chamber 1 only.
    if (kind != kv::ReportKind::Data) {
        const int printed = kind == kv::ReportKind::Sheet24 ? 1 : chamberCount;
        if (const std::optional<int> k = kv::FirstChamberNotCalculated(printed))
            return Fail(3, QStringLiteral("the study in "), line.folderGiven,
                        QStringLiteral(" is not calculated: chamber %1 < %2 > has no loads yet "
                                       "(run kv-calc first)")
                            .arg(*k)
                            .arg(kv::ReadChamber(*k).SpaceName.trimmed()));
    }
    return std::nullopt;
}

// The unit word of "EXTRAS.DEF" (none when it is missing or names none): a
// file that is there but cannot be taken stops the report, which would else
// be made in a unit the folder is not set to. Gives the exit status then.
std::optional<int> ReadStoredUnitWord(std::optional<QString> &storedWord)
{
    const kv::Result<QString> word = kv::ReadUnitFile();
    if (!word && word.error() != kv::IoError::Missing)
        return Fail(1, word.message());
    if (word && !word->isEmpty())
        storedWord = *word;
    return std::nullopt;
}

// The report's files are given their names, and each is told.
int FinishWrites(const CommandLine &line, const Places &places)
{
    if (!kv::tool::FinishFileArguments())
        return Fail(1, QStringLiteral("the report cannot be given its name"));
    TellWritten(places.outPath, places.out, line.outGiven);
    if (line.pdfGiven)
        TellWritten(places.pdfPath, places.pdf, line.pdfGiven);
    return 0;
}

// The statistics or the group sums, written: the exit status.
int WriteStatsKind(const CommandLine &line, const std::optional<QString> &storedWord,
                   const Places &places)
{
    // The statistics keep the unit word of "EXTRAS.DEF" as it is (Watts
    // when it names none).
    kv::LoadUnit statsUnit = kv::LoadUnit::Watts;
    if (line.unit)
        statsUnit = *line.unit;
    else if (storedWord)
        kv::UnitFromWord(*storedWord, &statsUnit);
    const QString why = kv::MakeStatsKindReport(line.kindWord == QLatin1String("stats"), statsUnit,
                                                FlagsOf(statsUnit), places.out, places.pdf);
    if (!why.isEmpty())
        return Fail(1, why);
    return FinishWrites(line, places);
}

// The workbook of a results, summary, data or sheet24 kind, filled from the
// study in `unit`. Gives the exit status when it cannot be.
std::optional<int> BuildKind(const CommandLine &line, kv::LoadUnit unit,
                             kv::xl::ReportWorkbook &book)
{
    const kv::ReportKind kind = *line.kind;
    switch (kv::OpenReportTemplate(kind, kv::TemplatePassword(), book)) {
    case kv::TemplateProblem::None:
        break;
    case kv::TemplateProblem::Missing:
        return Fail(
            1, QStringLiteral("the template %1.xlsx is not in ").arg(kv::InfoOf(kind).templateBase),
            line.folderGiven, QString());
    case kv::TemplateProblem::Unreadable:
        return Fail(1, book.error());
    }

    const QString manager = kv::ReportManagerName();
    const kv::Result<kv::ReportInput> read = kind == kv::ReportKind::Sheet24
                                                 ? kv::Result<kv::ReportInput>::Of({})
                                                 : kv::ReadStudyInput(manager, FlagsOf(unit));
    if (!read)
        return Fail(1, read.message() + QStringLiteral(": nothing written"));
    const kv::ReportInput &chambers = *read;
    kv::Sheet24Input sheet;
    if (kind == kv::ReportKind::Sheet24) {
        const kv::Sheet24Input records = kv::ReadSheet24Input(1, manager, QString());
        sheet = kv::Sheet24StartValues(records.chamber);
        sheet.air = records.air;
        sheet.packagingHeatGain = records.packagingHeatGain;
        sheet.managerName = manager;
    }
    if (const std::optional<kv::BadLoad> bad = kv::FirstBadPrintedLoad(kind, chambers, sheet))
        return Fail(1, kv::RefusedLoadText(*bad));
    if (!kv::FillReport(kind, book, chambers, sheet))
        return Fail(1, book.error());
    return std::nullopt;
}

// The workbook saved, with the printed pages when asked: the exit status.
int WriteBook(const CommandLine &line, kv::xl::ReportWorkbook &book, const Places &places)
{
    const QString &out = places.out;
    const QString &pdf = places.pdf;
    // The printed pages and the workbook are put in place together; the
    // pages are painted while the workbook's file is written.
    const auto paint = [&book, &pdf] {
        return kv::xl::SheetPdfBytes(book.workbook(), book.workbook().activeSheet(), pdf);
    };
    // What the save found beside it that stays (a journal not carried out)
    // is told a line each, as the start's sweep is.
    kv::IoStatus beside;
    const kv::IoStatus o = pdf.isEmpty()
                               ? kv::SaveReport(book, out, true, &beside)
                               : kv::SaveReportWithPaintedPdf(book, out, pdf, paint, true, &beside);
    for (const QString &text : kv::NotesLines(kv::UntoldNotes(beside.notes, o.notes)))
        std::fprintf(stderr, "kv-report: %s\n", text.toUtf8().constData());
    if (!o)
        return Fail(1, o.message);
    return FinishWrites(line, places);
}

} // namespace

int main(int argc, char **argv)
{
    kv::tool::KeepQtMessagesQuiet();
    // The command line is read before anything else is made, so that one
    // that cannot be followed is told at once.
    const std::optional<CommandLine> line = ReadCommandLine(argc, argv);
    if (!line)
        return Usage();
    Places places;
    if (const std::optional<int> stop = CheckPlaces(*line, places))
        return *stop;
    if (const std::optional<int> stop = OpenProgramFolder(places.folder))
        return *stop;
    if (const std::optional<int> stop = CheckStudyReady(*line))
        return *stop;
    // Only the printed pages need the fonts and painting of an application
    // of the window system's layer (on no screen); a workbook alone is
    // written with none.
    int appArgc = 1;
    char *appArgv[] = {line->program, nullptr};
    std::optional<QGuiApplication> app;
    if (!places.pdf.isEmpty()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app.emplace(appArgc, appArgv);
    }
    // The unit of "EXTRAS.DEF" when none is given.
    std::optional<QString> storedWord;
    if (!line->unit)
        if (const std::optional<int> stop = ReadStoredUnitWord(storedWord))
            return *stop;
    if (line->statsKind)
        return WriteStatsKind(*line, storedWord, places);
    kv::LoadUnit unit = kv::LoadUnit::Kw;
    if (line->unit)
        unit = *line->unit;
    else
        kv::UnitFromWord(kv::ResultsUnit(storedWord), &unit);

    kv::xl::ReportWorkbook book;
    if (const std::optional<int> stop = BuildKind(*line, unit, book))
        return *stop;
    return WriteBook(*line, book, places);
}
