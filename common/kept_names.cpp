// The names the programs ship or keep, and the check of a single file's
// replace against them: below the journals, which take the names of their
// kinds from here.

#include "common/file_io.h"
#include "common/file_io_internal.h"
#include "common/file_set_kinds.h"
#include "common/program_folder.h"

#include <QFileInfo>

namespace kv {

namespace {

// The files the programs ship into the program folder or keep there, by
// name, besides the locks, the journals and the working files (see
// IsKeptFileName).
const QStringList &KeptNames()
{
    static const QStringList names = {
        // The programs, the tools and the sound module beside them.
        QStringLiteral("Kelvara"),
        QStringLiteral("Vintora"),
        QStringLiteral("Defaults_NIMBO"),
        QStringLiteral("Plinthor"),
        QStringLiteral("kv-calc"),
        QStringLiteral("kv-report"),
        QStringLiteral("libkv_sound.so"),
        // The manual, the click sound, the catalogues and defaults.
        QStringLiteral("Kelvara.pdf"),
        QStringLiteral("echo.wav"),
        QStringLiteral("PRODUCTS.PRD"),
        QStringLiteral("PRODUCTS_GR.PRD"),
        QStringLiteral("WALLS.CMB"),
        QStringLiteral("INSUL.CMB"),
        QStringLiteral("INSMM.CMB"),
        QStringLiteral("FLUCT.CMB"),
        QStringLiteral("COMPH.CMB"),
        QStringLiteral("DEFAULT_NIMBO.DEF"),
        QStringLiteral("EXTRAS.DEF"),
        // The air tables.
        QStringLiteral("ANACPTFH.idf"),
        QStringLiteral("ANACPTFH_AZ.vaf"),
        QStringLiteral("ANACPTFH_BZ.vaf"),
        // The report templates.
        QStringLiteral("Kelvara_RS.xlsx"),
        QStringLiteral("Kelvara_SM.xlsx"),
        QStringLiteral("KVMINO_D.xlsx"),
        QStringLiteral("Kelvara_Sheet.xlsx"),
        QStringLiteral("Kelvara_Stats.xlsx"),
        QStringLiteral("KVR_SUM.xlsx"),
        // Settings and lists.
        QStringLiteral("CLIENTS.VLT"),
        QStringLiteral("~veltra.fst"),
        QStringLiteral("RecentFiles.txt"),
        QStringLiteral("iPrinters.prt"),
        QStringLiteral("Studies.std"),
        QStringLiteral("FOCUS.FCS"),
        // The editors' working copies.
        QStringLiteral("WALLS_OR.CMB"),
        QStringLiteral("INSUL_OR.CMB"),
        QStringLiteral("DEFAULT_NIMBO_OR.DEF"),
        QStringLiteral("WALLS_S.CMB"),
        QStringLiteral("INSUL_S.CMB"),
        QStringLiteral("TEMPOR.PRD"),
        QStringLiteral("~veltra.kvf"),
        // The rewritten copies that replace the working files.
        QStringLiteral("NEW.TMP"),
        QStringLiteral("PROSYSK.NEW"),
        QStringLiteral("NEWAIR.TMP"),
    };
    return names;
}

} // namespace

const QStringList &WorkingFileNames()
{
    static const QStringList names = {
        // The chambers, the chamber last shown, the results and the print's.
        QStringLiteral("DATARES.TMP"),
        QStringLiteral("DATAONE.ARX"),
        QStringLiteral("RESULTS.@@@"),
        QStringLiteral("PRNFILE.@@@"),
        QStringLiteral("PRNFILE.TMP"),
        // The similar chambers, the calculation's and the reports' own.
        QStringLiteral("SAMES.TMP"),
        QStringLiteral("NEWSAMES.TMP"),
        QStringLiteral("TEMP.TMP"),
        QStringLiteral("TW.TMP"),
        QStringLiteral("RESPINAX.TMP"),
        QStringLiteral("DAT1FILE.TMP"),
        QStringLiteral("RES1FILE.TMP"),
        QStringLiteral("RS.DKV"),
        QStringLiteral("LD.KVX"),
        QStringLiteral("TRDATA.KVH"),
        QStringLiteral("AIRDATA.KVA"),
        QStringLiteral("PRODATA.KVP"),
        // The packaging and the air temperatures.
        QStringLiteral("PROSYSK.TMP"),
        QStringLiteral("AIRTEMPS.TMP"),
        // The statistics' copies and the index of the studies browsed.
        QStringLiteral("ST_SSUM.TMP"),
        QStringLiteral("Studies.std"),
        QStringLiteral("ST_FORT.LOD"),
        QStringLiteral("~UNDO.UDO"),
        QStringLiteral("ST_DATARES.TMP"),
        QStringLiteral("ST_WALLS.TMP"),
        QStringLiteral("ST_RESULTS.TMP"),
        QStringLiteral("ST_PROSYSK.TMP"),
        QStringLiteral("PROSYSK_ST.TMP"),
        // The group sums and their copy.
        QStringLiteral("KELSUM.TMP"),
        QStringLiteral("YKELSUM.TMP"),
    };
    return names;
}

namespace fileio {

QString Shown(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += c;
    }
    return out;
}

} // namespace fileio

// A kind without its name here, or one past kSetKindCount, does not build.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"

QString SetJournalName(SetKind kind)
{
    switch (kind) {
    case SetKind::Calculation:
        return QStringLiteral("CALCSET.TMP");
    case SetKind::Open:
        return QStringLiteral("OPENSET.TMP");
    case SetKind::Catalogues:
        return QStringLiteral("WALLS_INSUL.JNL");
    case SetKind::Defaults:
        return QStringLiteral("DEFAULTS.KVSET");
    case SetKind::PowerStore:
        return QStringLiteral("POWERSET.TMP");
    case SetKind::Study:
    case SetKind::Report:
        // Named after their files ("<base>.kvset~"), in any folder.
        return QString();
    }
    return QString();
}

#pragma GCC diagnostic pop

QStringList ProgramFolderJournalNames()
{
    QStringList names;
    for (int k = 0; k < kSetKindCount; ++k)
        if (const QString name = SetJournalName(static_cast<SetKind>(k)); !name.isEmpty())
            names << name;
    return names;
}

bool IsKeptFileName(const QString &name)
{
    // No name is no file's name.
    if (name.isEmpty())
        return false;
    if (name.endsWith(QLatin1String(".lock"), Qt::CaseInsensitive) ||
        (name.endsWith(fileio::kJournalSuffix) && name.size() > fileio::kJournalSuffix.size()))
        return true;
    for (const QString &n : ProgramFolderJournalNames())
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    for (const QStringList *names : {&KeptNames(), &WorkingFileNames()})
        for (const QString &n : *names)
            if (n.compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

IoStatus KeptNameRefusal(const QString &path)
{
    const QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (!IsKeptFileName(name) || !IsProgramFolder(QFileInfo(path).absolutePath()))
        return {};
    return IoStatus::Fail(IoError::WriteFailed,
                          QStringLiteral("cannot save %1: %2 is the name of a file the programs "
                                         "ship or keep in this folder, where they keep it; "
                                         "choose another name or another folder")
                              .arg(fileio::Shown(path), fileio::Shown(name)),
                          IoCause::KeptName, path);
}

} // namespace kv
