#pragma once

#include <QtGlobal>

namespace kv {

// The most records a file of ours holds: every record file numbers its
// records with a 2-byte Integer.
inline constexpr int kMaxRecords = 32767;

// The most bytes a file of `records` records of `recordLength` bytes holds,
// with the tail of a record begun.
constexpr qint64 RecordFileMaximum(qint64 records, int recordLength)
{
    return records * recordLength + (recordLength > 0 ? recordLength - 1 : 0);
}

// The kinds of file the programs read, each read by its kind (the read steps
// of common/file_io.h take one, never a number): the table below gives each
// its bound, the most bytes any file of the kind can hold. A larger file of
// the kind is damaged, told before any of it is read. A new kind is one
// entry here and one case in ReadBound, which does not build without it.
enum class ReadKind {
    // The files of records of a study, in the program folder (DATARES.TMP,
    // PROSYSK.TMP, AIRTEMPS.TMP, SAMES.TMP and the copies made of them) and
    // in a studies folder (.KVT, .psk, .ait, .mdt): a record a chamber, of
    // the record size of each.
    ChamberRecords,    // 588 bytes a chamber (the older layout's are shorter)
    PackagingRecords,  // 51 bytes a chamber
    AirTempsRecords,   // 42 bytes a chamber
    SimilarityRecords, // 6 bytes a chamber
    Results,           // "RESULTS.@@@": 159 bytes a chamber
    StudiesIndex,      // "Studies.std": 526 bytes for every study number there can be
    AirHeatTable,      // "ANACPTFH.idf": records of 34 bytes
    ManagerList,       // "CLIENTS.VLT": records of 100 bytes
    ProductsCatalogue, // "PRODUCTS.PRD" and its kin: records of 176 bytes
    // A text of quoted values: a catalogue (WALLS.CMB, INSUL.CMB, their
    // reference copies), a list (FLUCT.CMB, INSMM.CMB, COMPH.CMB), the unit
    // of EXTRAS.DEF, FOCUS.FCS or the group sums (KELSUM.TMP).
    QuotedText,
    Defaults,            // "DEFAULT_NIMBO.DEF"
    AirChangeTable,      // "ANACPTFH_AZ.vaf" and its kin: rows of two numbers
    FolderSetting,       // "~veltra.fst" and the other settings of one folder
    RecentFiles,         // "RecentFiles.txt"
    Settings,            // the settings store
    SetJournal,          // the journal of a set ("CALCSET.TMP", "<base>.kvset~", ...)
    PatchJournal,        // the journal of a change made in place ("POWERSET.TMP")
    MemberCopy,          // a member of a set copied to its backup where no hard link can be
    ShippedFile,         // a file the programs ship, copied into the user's program folder
    Workbook,            // a workbook read (the archive itself)
    WrittenWorkbook,     // a report's workbook just written, read back
    PaintedPdf,          // a report's PDF just painted, read back
    AlertSound,          // "echo.wav"
    TemplateDescription, // a report template's description, for kv-mktemplates
    ProductsSource,      // the source of the products catalogue, for kv-mkproducts
};

// A kind without its row does not build.
#pragma GCC diagnostic push
#pragma GCC diagnostic error "-Wswitch"

// The bound of a kind: the most bytes a file of it holds.
constexpr qint64 ReadBound(ReadKind kind)
{
    constexpr qint64 KiB = 1024;
    constexpr qint64 MiB = 1024 * KiB;
    constexpr qint64 GiB = 1024 * MiB;
    switch (kind) {
    case ReadKind::ChamberRecords:
        return RecordFileMaximum(kMaxRecords, 588);
    case ReadKind::PackagingRecords:
        return RecordFileMaximum(kMaxRecords, 51);
    case ReadKind::AirTempsRecords:
        return RecordFileMaximum(kMaxRecords, 42);
    case ReadKind::SimilarityRecords:
        return RecordFileMaximum(kMaxRecords, 6);
    case ReadKind::Results:
        return RecordFileMaximum(kMaxRecords, 159);
    case ReadKind::StudiesIndex:
        return qint64(kMaxRecords) * 526; // whole records only
    case ReadKind::AirHeatTable:
        return RecordFileMaximum(kMaxRecords, 34);
    case ReadKind::ManagerList:
        return RecordFileMaximum(kMaxRecords, 100);
    case ReadKind::ProductsCatalogue:
        // The count takes in a last record of fewer than half its bytes.
        return qint64(kMaxRecords) * 176 + 176 / 2 - 1;
    case ReadKind::QuotedText:
        return 16 * MiB; // no text of ours comes near it
    case ReadKind::Defaults:
        return 1 * MiB; // 20 values, each of at most 32,767 characters, quoted
    case ReadKind::AirChangeTable:
        // A row a line of two numbers (some 20 bytes), looked at up to 3000
        // m³: 50,000 rows, for volumes a tenth of a litre apart.
        return 1 * MiB;
    case ReadKind::FolderSetting:
        // A path of the longest the system takes, every letter a quote
        // written twice, many times over.
        return 64 * KiB;
    case ReadKind::RecentFiles:
        // As many paths as the list keeps, each of the longest the system
        // takes with every letter a quote written twice, and room over.
        return 1 * MiB;
    case ReadKind::Settings:
        return 1 * MiB; // a store of a few keys holds some hundred bytes
    case ReadKind::SetJournal:
        return 64 * KiB; // a set has a few dozen members at most
    case ReadKind::PatchJournal:
        return 4 * 16 * KiB; // four times the largest change in place
    case ReadKind::MemberCopy:
        return 2 * GiB; // each member is written whole from memory
    case ReadKind::ShippedFile:
        return 256 * MiB; // the manual the largest
    case ReadKind::Workbook:
        return 256 * MiB; // no more than all its parts may unpack to
    case ReadKind::WrittenWorkbook:
        return 1 * GiB; // a report of the most chambers a study holds
    case ReadKind::PaintedPdf:
        return 1 * GiB; // the same
    case ReadKind::AlertSound:
        return 16 * MiB; // the player would read it whole
    case ReadKind::TemplateDescription:
        return 4 * MiB; // the shipped ones hold a few KiB
    case ReadKind::ProductsSource:
        // A line a product, of the most products a catalogue holds, each far
        // shorter than 512 bytes.
        return qint64(kMaxRecords) * 512;
    }
    return 0;
}

#pragma GCC diagnostic pop

} // namespace kv
