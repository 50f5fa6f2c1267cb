// Makes the statistics or the group sums report of the study in the working
// files of a program folder, without the forms:
//
//   kv-stats-report FOLDER KIND OUT.xlsx [--unit kw|watts|kcalh|rt|btuh] [--pdf OUT.pdf]
//
// KIND is "stats" (every chamber, per m² and m³) or "sums" (every chamber
// chosen, concurrency 100 %, the safety percentage and running hours of the
// study's last chamber, as the statistics take them). Without --unit the
// unit of "EXTRAS.DEF" is used. Exit status 0 when the workbook (and the
// PDF) were written; otherwise non-zero with the reason on stderr.

#include "common/number_text.h"
#include "common/program_folder.h"
#include "editors/defaults/files/defaults_files.h"
#include "main/calc/load_units.h"
#include "main/records/working_files.h"
#include "main/stats/forms/stats_report.h"
#include "main/stats/group_sums.h"
#include "main/stats/stats_files.h"
#include "main/stats/stats_report_data.h"
#include "platform/settings.h"
#include "platform/workbook/print/sheet_printing.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

// Returns the code it is given, so a caller can print the reason and leave main in one statement.
// Main passes 2 for a wrong command line, 3 for a study without chambers, and 1 once making the
// report has begun.
int Fail(int code, const QString &why)
{
    std::fprintf(stderr, "kv-stats-report: %s\n", why.toUtf8().constData());
    return code;
}

// Matching ignores case, so "KW" and "kw" give the same unit. An unknown word returns false and
// leaves *unit as it was.
bool UnitOfOption(const QString &word, kv::LoadUnit *unit)
{
    const QString w = word.toLower();
    if (w == QLatin1String("kw"))
        *unit = kv::LoadUnit::Kw;
    else if (w == QLatin1String("watts"))
        *unit = kv::LoadUnit::Watts;
    else if (w == QLatin1String("kcalh"))
        *unit = kv::LoadUnit::KcalH;
    else if (w == QLatin1String("rt"))
        *unit = kv::LoadUnit::RT;
    else if (w == QLatin1String("btuh"))
        *unit = kv::LoadUnit::BtuH;
    else
        return false;
    return true;
}

// The statistics' own unit words.
QString StatsUnitWord(kv::LoadUnit unit)
{
    // Watts breaks out to the return below the switch, so a value outside the listed cases also
    // ends as watts.
    switch (unit) {
    case kv::LoadUnit::Kw:
        return kv::kStatsKw;
    case kv::LoadUnit::KcalH:
        return kv::kStatsKcalH;
    case kv::LoadUnit::RT:
        return kv::kStatsRT;
    case kv::LoadUnit::BtuH:
        return kv::kStatsBtuH;
    case kv::LoadUnit::Watts:
        break;
    }
    return kv::kStatsWatts;
}

} // namespace

int main(int argc, char **argv)
{
    // The platform is chosen while QApplication is constructed, so this must come first. A
    // platform already set by the caller is kept; otherwise the tool runs without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString usage = QStringLiteral(
        "usage: kv-stats-report FOLDER stats|sums OUT.xlsx [--unit kw|watts|kcalh|rt|btuh] "
        "[--pdf OUT.pdf]");
    QStringList args = app.arguments().mid(1);
    QString unitOption;
    QString pdf;
    QStringList plain;
    for (int i = 0; i < args.size(); ++i) {
        // An option counts only with a word after it. A trailing "--pdf" therefore falls through
        // to the "--" test and gives the usage text.
        if (args[i] == QLatin1String("--unit") && i + 1 < args.size())
            unitOption = args[++i];
        else if (args[i] == QLatin1String("--pdf") && i + 1 < args.size())
            pdf = args[++i];
        else if (args[i].startsWith(QLatin1String("--")))
            return Fail(2, usage);
        else
            plain.append(args[i]);
    }
    if (plain.size() != 3)
        return Fail(2, usage);
    const QFileInfo folder(plain[0]);
    const QString kind = plain[1];
    // Made absolute at once, so the path keeps meaning the folder the tool was started in.
    const QString out = QFileInfo(plain[2]).absoluteFilePath();
    if (!folder.isDir())
        return Fail(2, QStringLiteral("%1 is not a folder").arg(plain[0]));
    if (kind != QLatin1String("stats") && kind != QLatin1String("sums"))
        return Fail(2, usage);
    if (!pdf.isEmpty())
        pdf = QFileInfo(pdf).absoluteFilePath();

    // The calls that read the study take no folder argument, so the folder is handed over through
    // the environment, before the reset and before the first read.
    qputenv("KELVARA_HOME", QDir::toNativeSeparators(folder.absoluteFilePath()).toLocal8Bit());
    kv::ResetProgramFolder();
    kv::SetSignsFromLocale();

    // An unknown --unit stops the run, while the result for the word from the file is not checked,
    // so an odd word there does not.
    kv::LoadUnit unit = kv::LoadUnit::Watts;
    if (!unitOption.isEmpty()) {
        if (!UnitOfOption(unitOption, &unit))
            return Fail(2, QStringLiteral("unknown unit %1").arg(unitOption));
    } else if (const auto word = kv::ReadUnitWord()) {
        kv::UnitFromWord(*word, &unit);
    }
    // Past this point there is at least one chamber, which the sums branch relies on when it reads
    // chamber n.
    if (kv::CountChambers() == 0)
        return Fail(3, QStringLiteral("no chamber in %1").arg(plain[0]));

    const bool stats = kind == QLatin1String("stats");
    const QString templateName = stats ? kv::kStatsTemplateName : kv::kSumsTemplateName;
    kv::xl::ReportWorkbook book;
    if (!book.openTemplate(kv::ReportTemplatePath(templateName), kv::TemplatePassword()))
        return Fail(1, book.error());

    int chambers = 0;
    if (stats) {
        // The change to watts works on the copies, so it runs only when they were made.
        kv::IoStatus s = kv::MakeStatsCopies();
        if (s)
            s = kv::ChangeToWatts();
        // Reached when either step failed. A partly made set of copies may exist by then, so it is
        // deleted before leaving.
        if (!s) {
            kv::DeleteStatsFiles();
            return Fail(1, s.message);
        }
        // The unit travels through shared state, not as an argument, so it has to be set before
        // the data is collected.
        kv::Stats().g_StatsUnit = StatsUnitWord(unit);
        // Collected while the copies still exist. Filling the workbook below works from data
        // alone, so the copies can go first.
        const kv::StatsReportData data = kv::CollectStatsReport();
        kv::DeleteStatsFiles();
        chambers = int(data.rows.size());
        kv::FillStatsWorkbook(book, data, QString());
    } else {
        QList<int> all;
        const int n = kv::CountChambers();
        // Chambers are numbered from 1: a study of three gives 1, 2, 3, and the last one is
        // chamber n.
        for (int k = 1; k <= n; ++k)
            all.append(k);
        const kv::ChamberRecord last = kv::ReadChamber(n);
        kv::UnitFlags flags;
        // Exactly one flag is set, the one for the chosen unit.
        switch (unit) {
        case kv::LoadUnit::KcalH:
            flags.KcalH = -1;
            break;
        case kv::LoadUnit::Watts:
            flags.Watts = -1;
            break;
        case kv::LoadUnit::Kw:
            flags.Kw = -1;
            break;
        case kv::LoadUnit::RT:
            flags.RT = -1;
            break;
        case kv::LoadUnit::BtuH:
            flags.BtuH = -1;
            break;
        }
        const kv::SumReportData data =
            kv::CollectSumReport(all, flags, last.Percentage, last.CompressorTime, 100, QString());
        chambers = int(data.lines.size());
        kv::FillGroupSumsWorkbook(book, data);
    }
    // The filling calls return nothing that is looked at here; their errors are asked of the book
    // once, for both kinds.
    if (!book.ok())
        return Fail(1, book.error());

    // Printed before the book is prepared or protected for saving. A failed print ends the run
    // with no workbook saved.
    if (!pdf.isEmpty()) {
        QDir().mkpath(QFileInfo(pdf).absolutePath());
        const kv::xl::Outcome printed =
            kv::xl::PrintSheetToPdf(book.workbook(), book.activeSheetIndex(), pdf);
        if (!printed)
            return Fail(1, printed.error);
    }
    if (stats)
        kv::PrepareStatsWorkbookForSave(book);
    else
        book.protect(QString());
    QDir().mkpath(QFileInfo(out).absolutePath());
    if (!book.saveAs(out))
        return Fail(1, book.error());
    // The count is that of the rows or lines in the report, not the number CountChambers gave.
    std::printf("%s: %d chambers, %s\n", qPrintable(kind), chambers,
                qPrintable(kv::UnitWord(unit)));
    return 0;
}
