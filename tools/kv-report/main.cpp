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

} // namespace

int main(int argc, char **argv)
{
    kv::tool::KeepQtMessagesQuiet();
    // The command line is read before anything else is made, so that one
    // that cannot be followed is told at once. File names are read from the
    // bytes the system gave, words as text.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (args.size() < 4)
        return Usage();
    const char *folderGiven = argv[1];
    const std::optional<kv::ReportKind> kind = KindOf(args[2]);
    const bool statsKind = args[2] == QLatin1String("stats") || args[2] == QLatin1String("sums");
    const char *outGiven = argv[3];
    if (!kind && !statsKind)
        return Usage();
    std::optional<kv::LoadUnit> unit;
    const char *pdfGiven = nullptr;
    for (int i = 4; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--unit") && i + 1 < args.size()) {
            unit = UnitOfOption(args[++i]);
            if (!unit)
                return Usage();
        } else if (args[i] == QLatin1String("--pdf") && i + 1 < args.size()) {
            pdfGiven = argv[++i];
        } else {
            return Usage();
        }
    }

    const QString folderPath = kv::tool::FolderArgument(folderGiven);
    const QFileInfo folder(folderPath);
    if (folderPath.isEmpty() || !folder.isDir())
        return Fail(2, QString(), folderGiven, QStringLiteral(" is not a folder"));
    // A command line that names no file to write is told before anything is
    // done.
    for (const char *given : {outGiven, pdfGiven})
        if (given && NamesNoFile(given))
            return Fail(2, QString(), given,
                        QStringLiteral(" names a folder, not a file: give the report a name"));
    const QString outPath = kv::tool::OutputFileArgument(outGiven);
    if (outPath.isEmpty())
        return Fail(2, QStringLiteral("the folder of "), outGiven,
                    QStringLiteral(" cannot be opened"));
    const QString out = QFileInfo(outPath).absoluteFilePath();
    QString pdf;
    QString pdfPath;
    if (pdfGiven) {
        pdfPath = kv::tool::OutputFileArgument(pdfGiven);
        if (pdfPath.isEmpty())
            return Fail(2, QStringLiteral("the folder of "), pdfGiven,
                        QStringLiteral(" cannot be opened"));
        pdf = QFileInfo(pdfPath).absoluteFilePath();
    }
    // An output goes into a folder that is there and can be written: none
    // is made, and one that is missing is told before any work.
    for (const auto &[path, given] : {std::pair{out, outGiven}, std::pair{pdf, pdfGiven}}) {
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
    qputenv("KELVARA_HOME", QFile::encodeName(folder.absoluteFilePath()));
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

    const int chamberCount = kv::CountChambers();
    if (chamberCount < 1)
        return Fail(3, QStringLiteral("no chamber in "), folderGiven, QString());
    // A workbook that cannot hold every chamber of the study is refused
    // before any work.
    if (const std::optional<int> most = kind ? kv::MostChambersSaved(*kind) : std::nullopt;
        most && chamberCount > *most) {
        const QLocale english(QLocale::English);
        return Fail(1,
                    QStringLiteral("a %1 workbook holds at most %2 chambers, %3 (a sheet holds "
                                   "at most %4 page breaks); the study in ")
                        .arg(args[2], english.toString(*most),
                             *kind == kv::ReportKind::Summary
                                 ? QStringLiteral("%1 a page").arg(kv::kSummaryLinesPerPage)
                                 : QStringLiteral("a page each"),
                             english.toString(kv::xl::kMostPageBreaks)),
                    folderGiven,
                    QStringLiteral(" has %1: nothing written").arg(english.toString(chamberCount)));
    }
    // Every report but the chamber data prints loads; the more-than-24-hours
    // sheet those of chamber 1 only.
    if (kind != kv::ReportKind::Data) {
        const int printed = kind == kv::ReportKind::Sheet24 ? 1 : chamberCount;
        if (const std::optional<int> k = kv::FirstChamberNotCalculated(printed))
            return Fail(3, QStringLiteral("the study in "), folderGiven,
                        QStringLiteral(" is not calculated: chamber %1 < %2 > has no loads yet "
                                       "(run kv-calc first)")
                            .arg(*k)
                            .arg(kv::ReadChamber(*k).SpaceName.trimmed()));
    }
    // Only the printed pages need the fonts and painting of an application
    // of the window system's layer (on no screen); a workbook alone is
    // written with none.
    int appArgc = 1;
    char *appArgv[] = {argv[0], nullptr};
    std::optional<QGuiApplication> app;
    if (!pdf.isEmpty()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app.emplace(appArgc, appArgv);
    }
    // The unit of "EXTRAS.DEF" when none is given: a file that is there but
    // cannot be taken stops the report, which would else be made in a unit
    // the folder is not set to.
    std::optional<QString> storedWord;
    if (!unit) {
        const kv::Result<QString> word = kv::ReadUnitFile();
        if (!word && word.error() != kv::IoError::Missing)
            return Fail(1, word.message());
        if (word && !word->isEmpty())
            storedWord = *word;
    }
    if (statsKind) {
        // The statistics keep the unit word of "EXTRAS.DEF" as it is (Watts
        // when it names none).
        kv::LoadUnit statsUnit = kv::LoadUnit::Watts;
        if (unit)
            statsUnit = *unit;
        else if (storedWord)
            kv::UnitFromWord(*storedWord, &statsUnit);
        const QString why = kv::MakeStatsKindReport(args[2] == QLatin1String("stats"), statsUnit,
                                                    FlagsOf(statsUnit), out, pdf);
        if (!why.isEmpty())
            return Fail(1, why);
        if (!kv::tool::FinishFileArguments())
            return Fail(1, QStringLiteral("the report cannot be given its name"));
        TellWritten(outPath, out, outGiven);
        if (pdfGiven)
            TellWritten(pdfPath, pdf, pdfGiven);
        return 0;
    }
    if (!unit) {
        kv::LoadUnit stored = kv::LoadUnit::Kw;
        kv::UnitFromWord(kv::ResultsUnit(storedWord), &stored);
        unit = stored;
    }

    kv::xl::ReportWorkbook book;
    switch (kv::OpenReportTemplate(*kind, kv::TemplatePassword(), book)) {
    case kv::TemplateProblem::None:
        break;
    case kv::TemplateProblem::Missing:
        return Fail(
            1,
            QStringLiteral("the template %1.xlsx is not in ").arg(kv::InfoOf(*kind).templateBase),
            folderGiven, QString());
    case kv::TemplateProblem::Unreadable:
        return Fail(1, book.error());
    }

    const QString manager = kv::ReportManagerName();
    const kv::ReportInput chambers = *kind == kv::ReportKind::Sheet24
                                         ? kv::ReportInput{}
                                         : kv::ReadStudyInput(manager, FlagsOf(*unit));
    kv::Sheet24Input sheet;
    if (*kind == kv::ReportKind::Sheet24) {
        const kv::Sheet24Input records = kv::ReadSheet24Input(1, manager, QString());
        sheet = kv::Sheet24StartValues(records.chamber);
        sheet.air = records.air;
        sheet.packagingHeatGain = records.packagingHeatGain;
        sheet.managerName = manager;
    }
    if (const std::optional<kv::BadLoad> bad = kv::FirstBadPrintedLoad(*kind, chambers, sheet))
        return Fail(1, kv::RefusedLoadText(*bad));
    if (!kv::FillReport(*kind, book, chambers, sheet))
        return Fail(1, book.error());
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
    for (const QString &line : kv::NotesLines(kv::UntoldNotes(beside.notes, o.notes)))
        std::fprintf(stderr, "kv-report: %s\n", line.toUtf8().constData());
    if (!o)
        return Fail(1, o.message);
    if (!kv::tool::FinishFileArguments())
        return Fail(1, QStringLiteral("the report cannot be given its name"));
    TellWritten(outPath, out, outGiven);
    if (pdfGiven)
        TellWritten(pdfPath, pdf, pdfGiven);
    return 0;
}
