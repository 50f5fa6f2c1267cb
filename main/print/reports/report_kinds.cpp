/*
 * Keeps the fixed facts of each report kind in one table and derives from them where a report's
 * template is found and where its workbook is saved. InfoOf is the single way into that table, so
 * the template search and both output paths agree on a kind's names. ReportsFolder only names the
 * folder; MakeReportsFolder creates it, and the save code calls that before it writes. The
 * remaining functions choose one load unit from the flags and give the value and captions in that
 * unit.
 */
#include "main/print/reports/report_kinds.h"

#include "common/paths.h"
#include "common/program_folder.h"
#include "main/study/studies_folder.h"

#include <QDir>
#include <QFileInfo>

namespace kv {

// The entries are function statics, built once and alive until the program ends, so callers may
// hold the returned reference or one to a field in it.
const ReportKindInfo &InfoOf(ReportKind kind)
{
    static const ReportKindInfo results{QStringLiteral("Kelvara_RS"),
                                        52,
                                        3,
                                        15.75,
                                        QStringLiteral("_R.xlsx"),
                                        QStringLiteral("... a Critical File is MISSING ...")};
    static const ReportKindInfo summary{QStringLiteral("Kelvara_SM"),
                                        43,
                                        13,
                                        16.5,
                                        QStringLiteral("_RS.xlsx"),
                                        QStringLiteral("... A Critical File is MISSING ...")};
    static const ReportKindInfo data{QStringLiteral("KVMINO_D"),
                                     48,
                                     10,
                                     16.5,
                                     QStringLiteral("_D.xlsx"),
                                     QStringLiteral("... A Critical File is MISSING ...")};
    static const ReportKindInfo sheet24{QStringLiteral("Kelvara_Sheet"),
                                        0,
                                        0,
                                        0,
                                        QStringLiteral("_BSheet.xlsx"),
                                        QStringLiteral("... A critical file is MISSING ...")};
    switch (kind) {
    case ReportKind::Results:
        return results;
    case ReportKind::Summary:
        return summary;
    case ReportKind::Data:
        return data;
    case ReportKind::Sheet24:
        return sheet24;
    }
    // Reached only by a value outside the four enumerators, which is treated as Results.
    return results;
}

QString MissingTemplateTitle()
{
    return QStringLiteral("PRINTING IS NOT POSSIBLE");
}

QString ReportFailureTitle(PrintMode mode)
{
    switch (mode) {
    case PrintMode::Preview:
        return QStringLiteral("PRINT PREVIEW IS NOT POSSIBLE");
    case PrintMode::Save:
        return QStringLiteral("SAVING THE REPORT IS NOT POSSIBLE");
    // Printing shares the return below with a mode that is no enumerator.
    case PrintMode::Print:
        break;
    }
    return QStringLiteral("PRINTING IS NOT POSSIBLE");
}

QString FindTemplate(ReportKind kind)
{
    const QString base = InfoOf(kind).templateBase;
    const QDir folder(ProgramFolder());
    // Whatever stands under the name (a folder, a pipe, a link to nothing
    // as well as a file) is found, so that the read tells what it is: it is
    // not said to be missing from the folder.
    const QStringList files =
        folder.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    // The whole folder is searched for ".xlsx" before ".xls" is tried, so "Kelvara_RS.XLSX" wins
    // over an exact "Kelvara_RS.xls".
    for (const char *ext : {".xlsx", ".xls"}) {
        const QString wanted = base + QLatin1String(ext);
        // The exact name first, then the extension in another letter case.
        if (files.contains(wanted))
            return folder.filePath(wanted);
        // Equal length together with the matching start and end leaves no room for extra
        // characters: "Kelvara_RS_old.xlsx" is refused. Only the extension may differ in case, the
        // base may not.
        for (const QString &f : files)
            if (f.size() == wanted.size() && f.startsWith(base) &&
                f.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
                return folder.filePath(f);
    }
    return {};
}

QString ReportsFolder()
{
    QString studies = GetFilesFolder();
    if (studies.isEmpty())
        studies = DefaultStudiesFolder();
    // Studies copied from Windows may hold the folder as "Ascii".
    const QStringList subs = QDir(studies).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // The name is joined on as it is spelled on disk, so a file system that tells case apart
    // reaches the existing folder. No separator is put in, so `studies` must already end in one.
    for (const QString &s : subs)
        if (s.compare(kReportsSubfolder, Qt::CaseInsensitive) == 0)
            return SlashPath(studies + s);
    return SlashPath(studies + kReportsSubfolder);
}

IoStatus MakeReportsFolder(const QString &folder)
{
    const QFileInfo fi(folder);
    // isDir follows links, so a link to a folder is accepted as the folder.
    if (fi.isDir())
        return {};
    const QString why =
        QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder));
    // exists() is false for a link whose target is gone, hence the separate isSymLink test;
    // without it such a link would go on to mkpath and be reported with the other cause.
    if (fi.exists() || fi.isSymLink())
        return IoStatus::Fail(IoError::WriteFailed, why, IoCause::NotPlainFile, folder);
    if (!QDir().mkpath(folder))
        return IoStatus::Fail(IoError::WriteFailed, why, IoCause::InputOutput, folder);
    return {};
}

QString BareStudyNameOf(const QString &studyPath)
{
    if (studyPath.isEmpty())
        return {};
    if (!studyPath.contains(u'/'))
        return studyPath;
    QString s = studyPath;
    // Four characters are cut by count, without looking for a dot, so "/s/Lot.2.KVT" gives
    // "Lot.2".
    s.chop(4);
    return s.mid(s.lastIndexOf(u'/') + 1);
}

// With the Results suffix and the study "/s/Fruit.KVT", an empty name gives "Fruit_R.xlsx" and "A"
// gives "A_R.xlsx", both in the reports folder, while "/tmp/A" gives "/tmp/A_R.xlsx". The suffix
// is always added, so `outputFileName` must come without an extension.
QString ReportOutputPath(ReportKind kind, const QString &outputFileName, const QString &studyPath)
{
    const QString &suffix = InfoOf(kind).suffix;
    if (outputFileName.isEmpty())
        return ReportsFolder() + BareStudyNameOf(studyPath) + suffix;
    if (outputFileName.contains(u'/'))
        return outputFileName + suffix;
    return ReportsFolder() + outputFileName + suffix;
}

// Unlike ReportOutputPath, a name without a folder is ignored here: "A" for the study
// "/s/Fruit.KVT" still gives "Fruit_BSheet.xlsx".
QString Sheet24OutputPath(const QString &outputFileName, const QString &studyPath)
{
    const QString &suffix = InfoOf(ReportKind::Sheet24).suffix;
    if (!outputFileName.isEmpty() && outputFileName.contains(u'/'))
        return outputFileName + suffix;
    return ReportsFolder() + BareStudyNameOf(studyPath) + suffix;
}

// The order of the tests decides when several flags are set: Kw and RT together give Kw.
std::optional<LoadUnit> ReportUnit(const UnitFlags &flags)
{
    if (flags.KcalH)
        return LoadUnit::KcalH;
    if (flags.Kw)
        return LoadUnit::Kw;
    if (flags.Watts)
        return LoadUnit::Watts;
    if (flags.RT)
        return LoadUnit::RT;
    if (flags.BtuH)
        return LoadUnit::BtuH;
    return std::nullopt;
}

// The more-than-24-hours sheet doesn't come through here; it converts with ToUnitMoreThan24.
double ReportValue(double kcal, LoadUnit unit)
{
    return ToUnitRounded(kcal, unit);
}

QString ReportCaption24h(LoadUnit unit)
{
    // There is no default case, so a compiler can warn when a new unit lacks its caption.
    switch (unit) {
    case LoadUnit::KcalH:
        return QStringLiteral("[ Kcal/24h ]");
    case LoadUnit::Kw:
        return QStringLiteral("[ Kw.24h ]");
    case LoadUnit::Watts:
        return QStringLiteral("[ Watts.24h ]");
    case LoadUnit::RT:
        return QStringLiteral("[ RT.24h ]");
    case LoadUnit::BtuH:
        return QStringLiteral("[ Btu/24h ]");
    }
    return {};
}

QString ReportCaptionHourly(LoadUnit unit)
{
    switch (unit) {
    case LoadUnit::KcalH:
        return QStringLiteral("[ Kcal/h ]");
    case LoadUnit::Kw:
        return QStringLiteral("[ Kw ]");
    case LoadUnit::Watts:
        return QStringLiteral("[ Watts ]");
    case LoadUnit::RT:
        return QStringLiteral("[ RT ]");
    case LoadUnit::BtuH:
        return QStringLiteral("[ Btu/h ]");
    }
    return {};
}

} // namespace kv
