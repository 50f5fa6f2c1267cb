/*
 * Adds up the 24-hour loads of chosen chambers and works out the power they need, without any
 * window. ReadStudyLoads joins the chamber and packaging records into one list. For the lines
 * file, SumLinesOf scales that list to a unit, MakeSumFile writes it, and ReadSumLines and
 * FindLoads read it back and add the chosen lines. CollectSumReport goes another way: it sums the
 * unscaled loads, applies the unit's factor to the sums and passes their total to PowerNeeded.
 * Chosen chambers are given by their place in the study, counted from 1, which need not be their
 * space number.
 */
#include "main/stats/group_sums.h"

#include "common/number_text.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "common/quoted_text.h"
#include "common/record_bytes.h"
#include "main/records/working_files.h"

#include <cmath>
#include <map>

namespace kv {

namespace {

QString SumFilePath()
{
    return SlashPath(ProgramFolder()) + kGroupSumFileName;
}

} // namespace

Result<QList<ChamberLoads>> ReadStudyLoads()
{
    using R = Result<QList<ChamberLoads>>;
    // A missing file counts as an empty one, so a study without packaging can still be summed. Any
    // other error ends the reading, so that half a study is not taken for the whole.
    const Result<QList<ChamberRecord>> chamberRead = ChamberWorkFile().readRecords();
    if (!chamberRead && chamberRead.error() != IoError::Missing)
        return R::Fail(chamberRead.status);
    const Result<QList<PackagingRecord>> packagingRead = PackagingWorkFile().readRecords();
    if (!packagingRead && packagingRead.error() != IoError::Missing)
        return R::Fail(packagingRead.status);
    const QList<ChamberRecord> chambers = chamberRead ? *chamberRead : QList<ChamberRecord>();
    const QList<PackagingRecord> packaging =
        packagingRead ? *packagingRead : QList<PackagingRecord>();
    QList<ChamberLoads> all;
    all.reserve(chambers.size());
    for (qsizetype k = 0; k < chambers.size(); ++k) {
        const ChamberRecord &r = chambers.at(k);
        ChamberLoads l;
        l.name = r.SpaceName;
        l.spaceNumber = r.SpaceNumber;
        l.spaceTemp = r.SpaceTemp;
        l.wall = r.WallHeatGain;
        l.ple = r.PLEHeatGain;
        l.air = r.AirHeatGain;
        l.product = r.ProHeatGain;
        // The two files are matched by position alone. With 5 chambers and 3 packaging records,
        // chambers 4 and 5 get 0; packaging records beyond the last chamber are left out.
        l.packaging = k < packaging.size() ? packaging.at(k).PackagingHeatGain : 0.0;
        all.append(l);
    }
    return R::Of(std::move(all));
}

// The factors turn Kcal into the unit, and one factor serves both the 24-hour and the hourly
// caption. They are narrowed to Single, so the scaled loads carry a Single's precision. A code
// outside 2 to 5 gives Kcal/h.
SumUnit SumUnitOfCode(int16_t code)
{
    switch (code) {
    case 2:
        return {2, static_cast<float>(1.0 / kKcalHPerWatt), QStringLiteral("Watts_24h"),
                QStringLiteral("Watts")};
    case 3:
        return {3, static_cast<float>(1.0 / kKcalHPerWatt / 1000.0), QStringLiteral("Kw_24h"),
                QStringLiteral("Kw")};
    case 4:
        return {4, static_cast<float>(kBtuPerKcal / kBtuHPerTon), QStringLiteral("RT_24h"),
                QStringLiteral("RT")};
    case 5:
        return {5, static_cast<float>(kBtuPerKcal), QStringLiteral("Btu/24h"),
                QStringLiteral("Btu/h")};
    default:
        return {1, 1.0f, QStringLiteral("Kcal/24h"), QStringLiteral("Kcal/h")};
    }
}

// The first flag found set wins, in the order tested here; with none set the unit is Kcal/h.
SumUnit SumUnitFor(const UnitFlags &flags)
{
    if (flags.KcalH)
        return SumUnitOfCode(1);
    if (flags.Watts)
        return SumUnitOfCode(2);
    if (flags.Kw)
        return SumUnitOfCode(3);
    if (flags.RT)
        return SumUnitOfCode(4);
    if (flags.BtuH)
        return SumUnitOfCode(5);
    return SumUnitOfCode(1);
}

// Sets one flag to -1; the tests on the flags take any value but 0 as set. Codes outside 2 to 5
// fall to Kcal/h, as they do in SumUnitOfCode.
UnitFlags UnitFlagsOfCode(int16_t code)
{
    UnitFlags f;
    switch (code) {
    case 2:
        f.Watts = -1;
        break;
    case 3:
        f.Kw = -1;
        break;
    case 4:
        f.RT = -1;
        break;
    case 5:
        f.BtuH = -1;
        break;
    default:
        f.KcalH = -1;
        break;
    }
    return f;
}

QList<GroupSumLine> SumLinesOf(const QList<ChamberLoads> &loads, float factor)
{
    const double f = factor;
    QList<GroupSumLine> lines;
    lines.reserve(loads.size());
    for (qsizetype k = 0; k < loads.size(); ++k) {
        const ChamberLoads &l = loads.at(k);
        GroupSumLine line;
        // The number is the place in the list, not the chamber's own spaceNumber. FindLoads looks
        // lines up by it.
        line.number = static_cast<int16_t>(k + 1);
        line.wall = l.wall * f;
        line.ple = l.ple * f;
        line.air = l.air * f;
        line.product = l.product * f;
        line.packaging = l.packaging * f;
        lines.append(line);
    }
    return lines;
}

// The order of the fields is the file's format: ReadSumLines takes them by index, so a change here
// needs the same change there.
QByteArray SumFileBytes(const QList<GroupSumLine> &lines)
{
    QuotedTextWriter w;
    for (const GroupSumLine &l : lines) {
        w.integer(l.number).number(l.wall).number(l.ple).number(l.air).number(l.product).number(
            l.packaging);
        w.endRecord();
    }
    return w.bytes();
}

// When the study cannot be read, its error is returned before anything is written, and the lines
// file stays as it was.
IoStatus MakeSumFile(float factor)
{
    const Result<QList<ChamberLoads>> loads = ReadStudyLoads();
    if (!loads)
        return loads.status;
    return MakeSumFile(*loads, factor);
}

IoStatus MakeSumFile(const QList<ChamberLoads> &loads, float factor, QList<GroupSumLine> *lines)
{
    const QList<GroupSumLine> made = SumLinesOf(loads, factor);
    // The lines are handed over before the file is written, so the caller has them even when the
    // writing fails.
    if (lines)
        *lines = made;
    return ReplaceKeptFile(SumFilePath(), SumFileBytes(made));
}

QList<GroupSumLine> ReadSumLines()
{
    QList<GroupSumLine> lines;
    const Result<QByteArray> bytes = ReadFileBytesAtMost(SumFilePath(), ReadKind::QuotedText);
    // A file that cannot be read gives an empty list, the same as a file without lines.
    if (!bytes)
        return lines;
    QuotedTextReader in(*bytes);
    while (!in.atEnd()) {
        const QStringList v = in.readRecord();
        if (v.isEmpty())
            continue;
        // A field that is missing, is not a number or is not finite counts as 0, so one damaged
        // field does not spoil the sums.
        const auto num = [&](int i) {
            const double d = i < v.size() ? v.at(i).toDouble() : 0.0;
            return std::isfinite(d) ? d : 0.0;
        };
        GroupSumLine l;
        l.number = ToInteger(num(0));
        l.wall = num(1);
        l.ple = num(2);
        l.air = num(3);
        l.product = num(4);
        l.packaging = num(5);
        lines.append(l);
    }
    return lines;
}

GroupSums FindLoads(const QList<GroupSumLine> &lines, const QList<int> &numbers)
{
    // The first line of each number, as a scan from the top finds it.
    std::map<int, const GroupSumLine *> first;
    // emplace leaves an entry that is already there, so of two lines with the same number the
    // first one counts. The pointers refer into the caller's list, which outlives the map.
    for (const GroupSumLine &l : lines)
        first.emplace(l.number, &l);
    GroupSums s;
    for (int n : numbers) {
        ++s.selected;
        const auto it = first.find(n);
        if (it == first.end())
            continue;
        s.wall += it->second->wall;
        s.ple += it->second->ple;
        s.air += it->second->air;
        s.product += it->second->product;
        s.packaging += it->second->packaging;
    }
    return s;
}

// Returns the first load that fails, by the order of the records and then of the five loads.
// Records outside the study are passed over.
std::optional<BadLoad> FindBadSumLoad(const QList<ChamberLoads> &loads, const QList<int> &records,
                                      double factor)
{
    for (int rec : records) {
        if (rec < 1 || rec > loads.size())
            continue;
        const ChamberLoads &l = loads.at(rec - 1);
        const std::pair<const QString &, double> values[] = {{kWallsLoadName, l.wall},
                                                             {kPeopleLoadName, l.ple},
                                                             {kInfiltrationLoadName, l.air},
                                                             {kProductLoadName, l.product},
                                                             {kPackagingLoadName, l.packaging}};
        // Each load is tested as stored and again after scaling, since the multiplication can turn
        // a load that passes into one that does not.
        for (const auto &[name, value] : values)
            if (!IsUsableLoad(value) || !IsUsableLoad(value * factor))
                return BadLoad{rec, l.name, name};
    }
    return std::nullopt;
}

// An increment of 10 %, 16 hours, a concurrency of 80 % and a total of 240,000 give about 1.1 *
// 0.8 * 240,000 / 16 = 13,200. The three settings are narrowed to Single first and the product is
// taken in double, which can show in the last digits.
std::optional<double> PowerNeeded(double percent, double hours, double concurrency, double total24h)
{
    const float f = static_cast<float>(1.0 + percent / 100.0);
    const float c = static_cast<float>(concurrency / 100.0);
    const float h = static_cast<float>(hours);
    // Written as a negation so that hours that are no number are refused along with 0 and less.
    if (!(h > 0))
        return std::nullopt;
    const double power =
        static_cast<double>(f) * static_cast<double>(c) * total24h / static_cast<double>(h);
    if (!std::isfinite(power))
        return std::nullopt;
    return power;
}

// The leading space belongs to the entry's text; ConcurrencyOfText trims it, so each entry from 1
// to 100 reads back as its number.
QString ConcurrencyEntry(int percent)
{
    return QStringLiteral(" %1%").arg(percent);
}

// Takes "80", "80%" and " 80 % " as 80, and refuses "0", "101", "8.5" and "80%%".
std::optional<int> ConcurrencyOfText(const QString &text)
{
    QString t = text.trimmed();
    if (t.endsWith(QLatin1Char('%')))
        t = t.chopped(1).trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // toInt alone would also accept a sign, as in "+80". Digits too many for an int pass this test
    // and are refused by ok below.
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    bool ok = false;
    const int percent = t.toInt(&ok);
    if (!ok || percent < 1 || percent > 100)
        return std::nullopt;
    return percent;
}

QString SumListEntry(int16_t spaceNumber, const QString &spaceName, float spaceTemp)
{
    QString temp = GeneralNumberText(static_cast<double>(spaceTemp), 7);
    // A space stands where the minus sign would be, so 4 gives "-> 4" and -18 gives "->-18".
    if (!(spaceTemp < 0))
        temp.prepend(QLatin1Char(' '));
    return QStringLiteral("Chamber Νο < ") + QString::number(spaceNumber) +
           QStringLiteral(" > : ") + spaceName.trimmed() + QStringLiteral(" / ->") + temp +
           QStringLiteral(" [°C]");
}

// Reads the space number back out of a text made by SumListEntry. The number comes before the
// name, so the first pair of signs is the right one even when the name holds < or >. An entry
// without the pair gives 0.
int SumListEntryNumber(const QString &entry)
{
    const qsizetype open = entry.indexOf(QLatin1Char('<'));
    if (open < 0)
        return 0;
    const qsizetype close = entry.indexOf(QLatin1Char('>'), open + 1);
    if (close < 0)
        return 0;
    QString number = entry.mid(open + 1, close - open - 1);
    number.remove(QLatin1Char(' '));
    return ToInteger(CeeDbl(number));
}

// The report has its own captions and its own factor for Watts and KW: 1,000 Kcal/24h are shown as
// about 1,162.99 Watts_24h. A change to SumUnitOfCode does not reach these.
SumReportUnit SumReportUnitFor(const UnitFlags &flags)
{
    constexpr double kWattsPerKcal = 1.162986110985;
    if (flags.KcalH)
        return {1.0, QStringLiteral(" [Kcal/24h]"), QStringLiteral(" [Kcal/h]")};
    if (flags.Watts)
        return {kWattsPerKcal, QStringLiteral(" [Watts_24h]"), QStringLiteral(" [Watts]")};
    if (flags.Kw)
        return {kWattsPerKcal / 1000.0, QStringLiteral(" [KW_24h]"), QStringLiteral(" [KW]")};
    if (flags.BtuH)
        return {kBtuPerKcal, QStringLiteral(" [Btu/24h]"), QStringLiteral(" [Btu/h]")};
    if (flags.RT)
        return {kBtuPerKcal / kBtuHPerTon, QStringLiteral(" [RT_24h]"), QStringLiteral(" [RT]")};
    return {};
}

// Rounds up: a full block stays one, and one chamber more opens a second. With nothing chosen
// there is still one block.
int SumReportBlocks(int selected)
{
    if (selected <= kSumLinesPerBlock)
        return 1;
    return (selected + kSumLinesPerBlock - 1) / kSumLinesPerBlock;
}

SumReportData CollectSumReport(const QList<ChamberLoads> &loads, const QList<int> &records,
                               const UnitFlags &flags, double percent, double hours,
                               double concurrency, const QString &managerName)
{
    SumReportData d;
    d.manager = QStringLiteral("Project Manager : ") + managerName.trimmed();
    // The project's name is read from the first chamber's record at this point, not taken from the
    // loads passed in.
    d.project = ReadChamber(1).Thema.trimmed();
    d.blocks = SumReportBlocks(int(records.size()));

    int written = 0;
    for (int rec : records) {
        ++written;
        // The first line has block 1, inBlock 1 and row kSumFirstLineRow. The line after a full
        // block has block 2, inBlock 1 and lies kSumBlockRows further down.
        const int block = (written + kSumLinesPerBlock - 1) / kSumLinesPerBlock;
        const int inBlock = written - (block - 1) * kSumLinesPerBlock;
        ChamberLoads l;
        // A record outside the study still gets a line and is counted, with an empty ChamberLoads.
        if (rec >= 1 && rec <= loads.size())
            l = loads.at(rec - 1);
        SumReportLine line;
        line.block = block;
        line.row = (block - 1) * kSumBlockRows + kSumFirstLineRow - 1 + inBlock;
        line.text = QStringLiteral("Chamber Νο : ") + TrimStr(l.spaceNumber) +
                    QStringLiteral(" / NAME : ") + l.name.trimmed();
        d.lines.append(line);
        d.sums.wall += l.wall;
        d.sums.ple += l.ple;
        d.sums.air += l.air;
        d.sums.product += l.product;
        d.sums.packaging += l.packaging;
    }
    d.sums.selected = written;

    d.unitKnown = AnyUnitFlag(flags);
    d.unit = SumReportUnitFor(flags);
    // Up to here the sums are in the unit of the stored loads. They have to be scaled before
    // PowerNeeded takes their total, or the power would not be in the report's unit.
    for (double *v : {&d.sums.wall, &d.sums.ple, &d.sums.air, &d.sums.product, &d.sums.packaging})
        *v *= d.unit.factor;
    d.percent = percent;
    d.hours = hours;
    d.concurrency = concurrency;
    d.power = PowerNeeded(percent, hours, concurrency, d.sums.total());
    return d;
}

} // namespace kv
