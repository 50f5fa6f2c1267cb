/*
 * Writes chamber records into the cells of an opened template workbook. The results and the data
 * reports give each chamber a page of its own on "Sheet1", while the summary gives each one a
 * line. Further pages come from NewPage, which copies the empty block of "Sheet2" below the last
 * page, so a cell's row is its row on the page plus the rows of the pages before it. Text for
 * later pages therefore has to be on "Sheet2" before the copy or be written again afterwards. The
 * loops stop once a workbook call has failed, and book.ok() is the result.
 */
#include "main/print/reports/chamber_reports.h"

#include "common/number_text.h"
#include "platform/workbook/xlsx_writer.h"

namespace kv {

namespace {

const QString kSheet1 = QStringLiteral("Sheet1");
const QString kSheet2 = QStringLiteral("Sheet2");
const QString kLowTempAC = QStringLiteral("LOW TEMPERATURE AC");
const QString kPreChamber = QStringLiteral("PRE-CHAMBER");

// The words, one blank and a dot leader: the captions that replace the
// cool-down label of a chamber without daily loading.
QString Leader(const char *words, int dots)
{
    // Leader("Time", 3) gives "Time ...". The words must be Latin-1, because QLatin1String takes
    // each byte as one character.
    return QLatin1String(words) + QLatin1Char(' ') + QString(dots, QLatin1Char('.'));
}

// The cells of one page block: rows counted from 1 on the page.
class Page
{
public:
    // Row 1 of the page falls on `firstRow`. If a block had 60 rows, page 2 would start at row 61,
    // the base would be 60 and row 5 of the page would be sheet row 65.
    Page(xl::ReportWorkbook &book, int firstRow) : m_book(book), m_base(firstRow - 1) {}

    void text(int row, int col, const QString &t) { m_book.setValue(m_base + row, col, t); }
    void single(int row, int col, float v) { m_book.setSingle(m_base + row, col, v); }
    void number(int row, int col, double v) { m_book.setValue(m_base + row, col, v); }
    void whole(int row, int col, int16_t v) { m_book.setValue(m_base + row, col, int(v)); }

private:
    xl::ReportWorkbook &m_book;
    int m_base;
};

// Page p becomes p + 1: a fresh copy of the empty block of "Sheet2", with
// the manager line, after a page break.
void NewPage(xl::ReportWorkbook &book, const ReportKindInfo &info, int &page,
             const QString &managerName)
{
    // Counted up first, because the row below is worked out from the new number; the callers go on
    // using the raised `page` for their own rows.
    ++page;
    book.activate(kSheet2);
    // The results report puts nothing on "Sheet2" itself, so its later pages get the manager line
    // from here.
    book.setValue(1, 1, ManagerLine(managerName));
    book.copy(kSheet2, {1, 1, info.blockRows, info.blockCols});
    // The page break, the paste and the row height name no sheet, so "Sheet1" must be active again
    // before them. It also stays active for the cells the caller writes next.
    book.activate(kSheet1);
    // With blocks of 60 rows, page 2 would start at (2 - 1) * 60 + 1 = 61, right below the last
    // row of page 1.
    const int row = (page - 1) * info.blockRows + 1;
    book.addPageBreak(row);
    book.paste(row, 1);
    book.setRowHeight(row, info.firstRowHeight);
}

ChamberRecord FirstOf(const ReportInput &in)
{
    // An empty print file reads as a record of zeros.
    return in.chambers.isEmpty() ? DecodeChamberRecord({}) : in.chambers.first();
}

} // namespace

std::optional<PackagingRecord> ReportInput::packagingOf(int recordNumber) const
{
    if (!packaging)
        return std::nullopt;
    // Record numbers count from 1. With 3 records, number 3 reads at(2), while 0 and 4 both give
    // the empty record.
    if (recordNumber >= 1 && recordNumber <= packaging->size())
        return packaging->at(recordNumber - 1);
    return DecodePackagingRecord({});
}

std::optional<AirTempsRecord> ReportInput::airOf(int recordNumber) const
{
    // Counted from 1 as well, but a number outside the list gives nullopt and not an empty record,
    // so the data report can tell a missing record from one left unset.
    if (recordNumber >= 1 && recordNumber <= air.size())
        return air.at(recordNumber - 1);
    return std::nullopt;
}

std::optional<int> MostChambersSaved(ReportKind kind)
{
    // Breaks lie between pages, so there is one page more than breaks: 2 breaks part 3 pages.
    const int pages = xl::kMostPageBreaks + 1;
    switch (kind) {
    case ReportKind::Results:
    case ReportKind::Data:
        return pages;
    case ReportKind::Summary:
        return pages * kSummaryLinesPerPage;
    case ReportKind::Sheet24:
        break;
    }
    return std::nullopt;
}

QString ManagerLine(const QString &managerName)
{
    return QStringLiteral("Project Manager : ") + managerName.trimmed();
}

bool FillResultsReport(xl::ReportWorkbook &book, const ReportInput &in, const ReportStep &step)
{
    const ReportKindInfo &info = InfoOf(ReportKind::Results);
    // Without a unit the rows of heat loads and their captions are left as the template has them.
    const std::optional<LoadUnit> unit = ReportUnit(in.units);
    // For page 1 only; NewPage puts the same line on each page after it.
    book.setValue(1, 1, ManagerLine(in.managerName));
    int page = 1;
    const int n = int(in.chambers.size());
    for (int i = 0; i < n && book.ok(); ++i) {
        const ChamberRecord &rec = in.chambers.at(i);
        // The default step is an empty std::function, and calling an empty one throws.
        if (step)
            step(i + 1);
        Page p(book, (page - 1) * info.blockRows + 1);
        p.text(5, 1, rec.Thema.trimmed());
        p.text(8, 1, QStringLiteral("Chamber No : ") + TrimStr(rec.SpaceNumber));
        // Trimmed before the cut, so blanks in front do not use up any of the 48 characters.
        p.text(9, 1, rec.SpaceName.trimmed().left(48));
        p.single(16, 2, rec.OutAirDBTemp);
        p.single(17, 2, rec.OutAirRH);
        p.single(18, 2, rec.SpaceTemp);
        p.single(19, 2, rec.SpaceRH);
        p.single(22, 2, rec.SpaceArea);
        p.single(23, 2, rec.SpaceVolume);
        p.single(24, 2, rec.AirChanges);

        // The caption asks for an exact match, while the cool-down label below asks only whether
        // the name contains the words. A longer name with LOW TEMPERATURE AC in it is thus printed
        // as it is and still gets the low-temperature label.
        const QString product = rec.ProdName.trimmed();
        p.text(27, 1,
               QStringLiteral("Name of Product to be Cooled : ") +
                   (product == kLowTempAC ? QStringLiteral("LOW TEMPERATURE AC (No Product)")
                                          : product));
        const QString noValue = QStringLiteral(" XXXXXXXX");
        // A weight of 0 means no daily loading, so the weight and the insertion temperature are
        // crossed out. For PRE-CHAMBER with a cooling time of 20, rows 28 and 29 show the crosses,
        // and row 30 gets the pre-chamber label and 20. An ordinary product has row 30 crossed out
        // as well.
        if (rec.DailyKG != 0.0f) {
            p.single(28, 2, rec.DailyKG);
            p.single(29, 2, rec.ProdInsertTemp);
            p.single(30, 2, rec.CoolingTime);
        } else {
            p.text(28, 2, noValue);
            p.text(29, 2, noValue);
            // Tested first, so a name holding both words counts as a pre-chamber.
            if (rec.ProdName.contains(kPreChamber)) {
                p.text(30, 1, Leader("Available Time For Pre-Chamber's Cooling Down", 63));
                p.single(30, 2, rec.CoolingTime);
            } else if (rec.ProdName.contains(kLowTempAC)) {
                p.text(30, 1, Leader("Available Time For Chamber's Cooling Down", 67));
                p.single(30, 2, rec.CoolingTime);
            } else {
                p.text(30, 2, noValue);
            }
        }

        // Stays 0 when there is no packaging file, and row 42 then gets no number below.
        double packagingLoad = 0;
        if (const std::optional<PackagingRecord> pack = in.packagingOf(rec.RecordNumber)) {
            const QString material = pack->Material.trimmed();
            p.text(32, 1, QStringLiteral("Product Packaging Kind : ") + material);
            // A chamber without packaging material shows the bare label of row 32, with no figures
            // beside it.
            if (!material.isEmpty()) {
                p.number(33, 2, pack->SpecificHeat);
                p.number(34, 2, pack->Weight);
            }
            packagingLoad = PrintedPackagingLoad(rec, pack);
        }

        if (unit) {
            const QString caption = ReportCaption24h(*unit);
            p.number(38, 2, ReportValue(rec.WallHeatGain, *unit));
            p.number(39, 2, ReportValue(rec.PLEHeatGain, *unit));
            p.number(40, 2, ReportValue(rec.AirHeatGain, *unit));
            p.number(41, 2, ReportValue(rec.ProHeatGain, *unit));
            if (packagingLoad != 0)
                p.number(42, 2, ReportValue(packagingLoad, *unit));
            // Runs over row 42 too, so the packaging row has its unit even when no load is printed
            // in it.
            for (int row = 38; row <= 42; ++row)
                p.text(row, 3, caption);
            p.number(48, 2, ReportValue(rec.HourlyLoad, *unit));
            p.text(48, 3, ReportCaptionHourly(*unit));
        }
        // Written whether or not there is a unit, because these two are not converted.
        p.whole(45, 2, rec.Percentage);
        p.whole(46, 2, rec.CompressorTime);

        // Pages are added only between chambers, so no empty page follows the last one: 3 chambers
        // make 2 calls.
        if (i < n - 1)
            NewPage(book, info, page, in.managerName);
    }
    return book.ok();
}

bool FillSummaryReport(xl::ReportWorkbook &book, const ReportInput &in, const ReportStep &step)
{
    const ReportKindInfo &info = InfoOf(ReportKind::Summary);
    const std::optional<LoadUnit> unit = ReportUnit(in.units);
    // The title in the heading is the first chamber's on each page, unlike the results report,
    // where each page shows its own chamber's.
    const ChamberRecord first = FirstOf(in);
    // Writes to whichever sheet is active, which is why the calls below switch sheets around it.
    const auto header = [&] {
        book.setValue(1, 1, QStringLiteral("Μελετητής : ") + in.managerName.trimmed());
        book.setValue(4, 1, first.Thema.trimmed());
        if (unit) {
            for (int col = 7; col <= 10; ++col)
                book.setValue(11, col, ReportCaption24h(*unit));
            book.setValue(11, 13, ReportCaptionHourly(*unit));
        }
    };
    header();
    // The same heading goes on the empty block, so the pages copied from it bring the title and
    // the unit captions with them. "Sheet1" has to be active again before the chamber lines are
    // written.
    book.activate(kSheet2);
    header();
    book.activate(kSheet1);

    int page = 1;
    int line = 11;
    const int count = int(in.chambers.size());
    for (int n = 1; n <= count && book.ok(); ++n) {
        const ChamberRecord &rec = in.chambers.at(n - 1);
        if (step)
            step(n);
        ++line;
        if ((n - 1) % kSummaryLinesPerPage == 0 && n != 1) {
            // Raises `page`, so page * info.blockRows below is the last row of the new block and
            // not of the one just filled.
            NewPage(book, info, page, in.managerName);
            // The two spacer rows above the next page's footer.
            book.setRowHeight(page * info.blockRows - 1, 6.75);
            book.setRowHeight(page * info.blockRows - 2, 6.75);
            line = 12;
        }
        const int row = (page - 1) * info.blockRows + line;
        book.setValue(row, 1, TrimStr(rec.SpaceNumber));
        book.setSingle(row, 2, rec.SpaceArea);
        book.setSingle(row, 3, rec.SpaceVolume);
        const QString product = rec.ProdName.trimmed();
        // A name that merely contains the words is cut down to them. Weight and cooling time
        // follow as stored, zeros included, without the crosses of the page reports.
        book.setValue(row, 4, product.contains(kLowTempAC) ? kLowTempAC : product);
        book.setSingle(row, 5, rec.DailyKG);
        book.setSingle(row, 6, rec.CoolingTime);
        book.setValue(row, 11, int(rec.Percentage));
        book.setValue(row, 12, int(rec.CompressorTime));
        if (unit) {
            // The columns do not follow the row order of the results page: here the PLE gain comes
            // before the wall gain, and the product gain before the air gain.
            book.setValue(row, 7, ReportValue(rec.PLEHeatGain, *unit));
            book.setValue(row, 8, ReportValue(rec.WallHeatGain, *unit));
            book.setValue(row, 9, ReportValue(rec.ProHeatGain, *unit));
            book.setValue(row, 10, ReportValue(rec.AirHeatGain, *unit));
            book.setValue(row, 13, ReportValue(rec.HourlyLoad, *unit));
        }
    }
    return book.ok();
}

bool FillDataReport(xl::ReportWorkbook &book, const ReportInput &in, const ReportStep &step)
{
    const ReportKindInfo &info = InfoOf(ReportKind::Data);
    const ChamberRecord first = FirstOf(in);
    const auto caption = [](const ChamberRecord &rec) {
        return QStringLiteral("Chamber Νο < ") + TrimStr(rec.SpaceNumber) + QStringLiteral(" >");
    };
    const auto name = [](const ChamberRecord &rec) { return rec.SpaceName.trimmed().left(48); };

    book.setValue(1, 1, ManagerLine(in.managerName));
    book.setValue(4, 1, first.Thema.trimmed());
    // The title in row 4 is not written in the loop, so later pages get it only through this
    // block. Rows 6 and 7 are replaced by each chamber's own.
    book.activate(kSheet2);
    book.setValue(1, 1, ManagerLine(in.managerName));
    book.setValue(4, 1, first.Thema.trimmed());
    book.setValue(6, 1, caption(first));
    book.setValue(7, 1, name(first));
    book.activate(kSheet1);

    // The sheet's column letters as numbers, counted from 1.
    constexpr int A = 1, C = 3, D = 4, E = 5, I = 9;
    const QString noValue = QStringLiteral("XXXXXXX");
    int page = 1;
    const int n = int(in.chambers.size());
    for (int i = 0; i < n && book.ok(); ++i) {
        const ChamberRecord &rec = in.chambers.at(i);
        if (step)
            step(i + 1);
        Page p(book, (page - 1) * info.blockRows + 1);
        p.text(6, A, caption(rec));
        p.text(7, A, name(rec));
        p.single(14, I, rec.OutAirDBTemp);
        p.single(15, I, rec.OutAirRH);
        p.single(16, I, rec.SpaceTemp);
        p.single(17, I, rec.SpaceRH);
        p.single(21, I, rec.SpaceArea);
        p.single(22, I, rec.SpaceVolume);
        if (rec.AirChanges == 0.0f)
            p.text(23, I, QStringLiteral("to be Calc'd"));
        else
            p.single(23, I, rec.AirChanges);
        p.single(27, C, rec.SpaceLength);
        p.single(27, I, rec.SpaceWidth);
        p.single(28, C, rec.SpaceHeight);
        p.single(28, I, rec.WallCM);
        // The wall and insulation names as the record stores them,
        // blank-padded to their width.
        p.text(26, C,
               rec.Insulation.leftJustified(chamber_width::Insulation, QLatin1Char(' '), true));
        // The last argument also cuts a longer name, so the text has exactly the record's width in
        // either case.
        p.text(29, C, rec.WallKind.leftJustified(chamber_width::WallKind, QLatin1Char(' '), true));
        p.single(29, I, rec.InsulMM);
        // A coefficient other than these three writes nothing in row 30. The f suffix matters,
        // since 1.3 as a double is not equal to 1.3f.
        if (rec.UsageCoef == 2.0f)
            p.text(30, E, QStringLiteral("Heavy Use"));
        else if (rec.UsageCoef == 1.3f)
            p.text(30, E, QStringLiteral("Medium Use"));
        else if (rec.UsageCoef == 0.6f)
            p.text(30, E, QStringLiteral("Light Use"));
        // What the wall gain takes beside the walls: the forced k (none when
        // k follows from the wall and insulation) and the mean around.
        const std::optional<AirTempsRecord> air = in.airOf(rec.RecordNumber);
        // A chamber without a surroundings record has no forced k either and also prints "none".
        if (air && air->ForcedKappa != 0.0f)
            p.single(31, C, air->ForcedKappa);
        else
            p.text(31, C, QStringLiteral("none"));
        // A missing record still prints a mean, which MeanTempTaken gets from the outside
        // temperature passed to it. Only a record that exists with its surroundings unset prints
        // "not set". Testing `!air` first also keeps the record from being read when there is
        // none.
        if (!air || SurroundingsSet(*air))
            p.single(31, I, MeanTempTaken(air, rec.OutAirDBTemp));
        else
            p.text(31, I, QStringLiteral("not set"));
        p.whole(34, C, rec.People);
        p.single(34, I, rec.PeopleTime);
        p.single(35, C, rec.Light);
        p.single(35, I, rec.LightTime);
        p.single(36, C, rec.Appliances);
        p.single(36, I, rec.AppliTime);
        // A load per person stored as 0 is the default's.
        p.single(37, C, EffectiveSensiblePerPerson(rec));
        p.single(37, I, EffectiveLatentPerPerson(rec));

        const QString product = rec.ProdName.trimmed();
        p.text(40, A,
               QStringLiteral("Name of Product to be Cooled Down : ") +
                   (product == kLowTempAC ? QStringLiteral("LOW TEMPERATURE AC (No Project)")
                                          : product));
        // The same cases, tested in the same order, as rows 28 to 30 of the results report; a
        // change to one has to be made in both if the two pages are to agree on a chamber.
        if (rec.DailyKG != 0.0f) {
            p.single(41, I, rec.DailyKG);
            p.single(42, I, rec.ProdInsertTemp);
            p.single(43, I, rec.CoolingTime);
        } else {
            p.text(41, I, noValue);
            p.text(42, I, noValue);
            if (rec.ProdName.contains(kPreChamber)) {
                p.text(43, A, Leader("Time Available for Pre-Chamber's Cooling Down", 60));
                p.single(43, I, rec.CoolingTime);
            } else if (rec.ProdName.contains(kLowTempAC)) {
                p.text(43, A, Leader("Time Available for Chamber's Cooling Down", 64));
                p.single(43, I, rec.CoolingTime);
            } else {
                p.text(43, I, noValue);
            }
        }

        if (const std::optional<PackagingRecord> pack = in.packagingOf(rec.RecordNumber)) {
            const QString material = pack->Material.trimmed();
            // Without a material nothing is written here, not even the label, unlike row 32 of the
            // results report.
            if (!material.isEmpty()) {
                p.text(45, A, QStringLiteral("Packaging Material : ") + material);
                p.number(46, D, pack->SpecificHeat);
                p.number(46, I, pack->Weight);
            }
        }

        // As in the results report, the page for the next chamber is made here, so the loop always
        // finds its block already in place.
        if (i < n - 1)
            NewPage(book, info, page, in.managerName);
    }
    return book.ok();
}

bool FillChamberReport(ReportKind kind, xl::ReportWorkbook &book, const ReportInput &in,
                       const ReportStep &step)
{
    // Sheet24 is not filled from chamber records: it returns false before any call on the
    // workbook, so book.error() gets no reason from here.
    switch (kind) {
    case ReportKind::Results:
        return FillResultsReport(book, in, step);
    case ReportKind::Summary:
        return FillSummaryReport(book, in, step);
    case ReportKind::Data:
        return FillDataReport(book, in, step);
    case ReportKind::Sheet24:
        break;
    }
    return false;
}

} // namespace kv
