/*
 * Keeps a spreadsheet in memory: sheets of sparse cells, row and column settings, merges, page
 * breaks and a shared style table. Cells, rows and columns carry style numbers, which the
 * workbook's table resolves; a look-up goes from the cell to its row, then to its column. Defaults
 * are mostly left out of the maps, so a missing entry means "default". Merges are held twice, by
 * top-left corner and in an index by row blocks, and both must change together. The name helpers
 * turn numbers counted from 1 into "B16" and back.
 */
#include "platform/workbook/workbook.h"

#include <QHashFunctions>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kv::xl {

QString TextOf(const CellValue &v)
{
    if (const QString *s = std::get_if<QString>(&v))
        return *s;
    return QString();
}

// Does not convert: a text such as "12" gives nullopt, as an empty cell does.
std::optional<double> NumberOf(const CellValue &v)
{
    if (const double *d = std::get_if<double>(&v))
        return *d;
    return std::nullopt;
}

// Takes in each field that the defaulted operator== compares. A field added to CellStyle should be
// mixed in here too; leaving it out would still be correct, but styles differing just in that
// field would collide.
size_t qHash(const CellStyle &s, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, s.fontName);
    seed = combine(seed, s.fontSize);
    // One bit a flag, so each combination gives its own number: bold and locked make 1 + 16 = 17.
    seed = combine(seed, (s.bold ? 1 : 0) | (s.italic ? 2 : 0) | (s.underline ? 4 : 0) |
                             (s.wrap ? 8 : 0) | (s.locked ? 16 : 0));
    seed = combine(seed, s.fontColour);
    seed = combine(seed, s.fill);
    for (const BorderEdge *e : {&s.left, &s.right, &s.top, &s.bottom}) {
        seed = combine(seed, int(e->style));
        seed = combine(seed, e->colour);
    }
    // VAlign has five values, all below 16, so no two pairs of alignments share a number.
    seed = combine(seed, int(s.hAlign) * 16 + int(s.vAlign));
    seed = combine(seed, s.indent);
    seed = combine(seed, s.numberFormat);
    return seed;
}

StyleTable::StyleTable() : StyleTable(CellStyle())
{
}

// The default style takes number 0 in both the list and the hash; at() relies on the list never
// being empty.
StyleTable::StyleTable(const CellStyle &defaultStyle)
{
    m_styles.push_back(defaultStyle);
    m_ids.insert(defaultStyle, 0);
}

// A style's number is its index in m_styles. Entries are never removed or reordered, so a number
// once handed out keeps its meaning.
int StyleTable::add(const CellStyle &style)
{
    const auto it = m_ids.constFind(style);
    if (it != m_ids.constEnd())
        return it.value();
    const int id = int(m_styles.size());
    m_styles.push_back(style);
    m_ids.insert(style, id);
    return id;
}

// The reference points into the vector, so a later add() that makes the vector grow leaves it
// dangling.
const CellStyle &StyleTable::at(int id) const
{
    if (id < 0 || id >= int(m_styles.size()))
        return m_styles.front();
    return m_styles[size_t(id)];
}

// Base 26 without a zero digit, hence the col - 1 in both steps. For 28: 27 % 26 = 1 gives "B",
// then 27 / 26 = 1 gives "A" in front, so "AB". Zero or less gives an empty name.
QString ColumnName(int col)
{
    QString name;
    while (col > 0) {
        const int rest = (col - 1) % 26;
        name.prepend(QChar(u'A' + rest));
        col = (col - 1) / 26;
    }
    return name;
}

QString CellName(int row, int col)
{
    return ColumnName(col) + QString::number(row);
}

QString RangeName(const CellRange &r)
{
    if (r.top == r.bottom && r.left == r.right)
        return CellName(r.top, r.left);
    return CellName(r.top, r.left) + QLatin1Char(':') + CellName(r.bottom, r.right);
}

int ParseColumnName(QStringView text)
{
    // Three letters reach at most 18278, so the sum below cannot overflow; the check against
    // MaxColumns then cuts off at XFD = 16384.
    if (text.isEmpty() || text.size() > 3)
        return 0;
    int col = 0;
    for (QChar c : text) {
        const char16_t u = c.toUpper().unicode();
        if (u < u'A' || u > u'Z')
            return 0;
        // For "AB": 0 * 26 + 1 = 1, then 1 * 26 + 2 = 28.
        col = col * 26 + (u - u'A' + 1);
    }
    return col <= MaxColumns ? col : 0;
}

std::optional<CellRef> ParseCellName(QStringView text)
{
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'$')
        ++i;
    const qsizetype colStart = i;
    // isLetter also takes letters outside A to Z; ParseColumnName turns those down with 0.
    while (i < text.size() && text[i].isLetter())
        ++i;
    const int col = ParseColumnName(text.mid(colStart, i - colStart));
    if (col == 0)
        return std::nullopt;
    if (i < text.size() && text[i] == u'$')
        ++i;
    const QStringView digits = text.mid(i);
    // Seven digits hold MaxRows and keep the sum within an int. Whatever follows the digits, a
    // second colon included, fails the digit test.
    if (digits.isEmpty() || digits.size() > 7)
        return std::nullopt;
    int row = 0;
    for (QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        row = row * 10 + (c.unicode() - u'0');
    }
    if (row < 1 || row > MaxRows)
        return std::nullopt;
    return CellRef{row, col};
}

std::optional<CellRange> ParseRangeName(QStringView text)
{
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) {
        const auto c = ParseCellName(text);
        if (!c)
            return std::nullopt;
        return CellRange{c->row, c->col, c->row, c->col};
    }
    const auto a = ParseCellName(text.left(colon));
    const auto b = ParseCellName(text.mid(colon + 1));
    if (!a || !b)
        return std::nullopt;
    // The corners may come in any order: "C5:A1" gives rows 1 to 5 and columns 1 to 3, the same as
    // "A1:C5".
    return CellRange{std::min(a->row, b->row), std::min(a->col, b->col), std::max(a->row, b->row),
                     std::max(a->col, b->col)};
}

// Sheet -------------------------------------------------------------------

const Cell *Sheet::cell(int row, int col) const
{
    const auto it = m_cells.find({row, col});
    return it == m_cells.end() ? nullptr : &it->second;
}

CellValue Sheet::value(int row, int col) const
{
    const Cell *c = cell(row, col);
    return c ? c->value : CellValue();
}

// The first that applies wins: a stored cell even when its style is 0, then a row whose style is
// not 0, then the column's range.
int Sheet::styleAt(int row, int col) const
{
    if (const Cell *c = cell(row, col))
        return c->style;
    const auto r = m_rows.find(row);
    if (r != m_rows.end() && r->second.style != 0)
        return r->second.style;
    if (const ColumnInfo *k = columnInfo(col))
        return k->style;
    return 0;
}

void Sheet::setValue(int row, int col, const CellValue &value)
{
    CellValue v = value;
    if (const QString *s = std::get_if<QString>(&v); s && s->isEmpty())
        v = std::monostate();
    auto it = m_cells.find({row, col});
    if (it == m_cells.end()) {
        // A new cell copies the style it showed until now. From then on the cell has its own, and
        // a later change to the row's or column's style does not reach it.
        const int style = styleAt(row, col);
        if (IsEmpty(v) && style == 0)
            return;
        m_cells.emplace(std::make_pair(row, col), Cell{v, style});
        return;
    }
    it->second.value = v;
    if (IsEmpty(v) && it->second.style == 0)
        m_cells.erase(it);
}

// Stores a cell even for style 0, because a stored 0 overrides the style of the row or column.
void Sheet::setStyle(int row, int col, int style)
{
    auto it = m_cells.find({row, col});
    if (it == m_cells.end()) {
        m_cells.emplace(std::make_pair(row, col), Cell{CellValue(), style});
        return;
    }
    it->second.style = style;
}

// Replaces value and style together and stores the value as given; the turning of an empty text
// into no value happens in setValue alone.
void Sheet::setCell(int row, int col, const Cell &cell)
{
    m_cells[{row, col}] = cell;
}

void Sheet::removeCell(int row, int col)
{
    m_cells.erase({row, col});
}

double Sheet::rowHeight(int row) const
{
    const auto it = m_rows.find(row);
    if (it == m_rows.end())
        return m_defaultRowHeight;
    // Hiding is tested before the height, which stays stored, so a row shown again gets its old
    // height back.
    if (it->second.hidden)
        return 0;
    return it->second.height > 0 ? it->second.height : m_defaultRowHeight;
}

bool Sheet::hasCustomHeight(int row) const
{
    const auto it = m_rows.find(row);
    return it != m_rows.end() && it->second.height > 0;
}

void Sheet::setRowHeight(int row, double points)
{
    RowInfo &info = m_rows[row];
    info.height = points > 0 ? points : 0;
    // An entry that says nothing beyond the defaults is dropped. `info` refers into that entry and
    // must not be used after the erase.
    if (info.height == 0 && !info.hidden && info.style == 0)
        m_rows.erase(row);
}

void Sheet::setRowHidden(int row, bool hidden)
{
    RowInfo &info = m_rows[row];
    info.hidden = hidden;
    if (info.height == 0 && !info.hidden && info.style == 0)
        m_rows.erase(row);
}

void Sheet::setRowStyle(int row, int style)
{
    RowInfo &info = m_rows[row];
    info.style = style;
    if (info.height == 0 && !info.hidden && info.style == 0)
        m_rows.erase(row);
}

const ColumnInfo *Sheet::columnInfo(int col) const
{
    // Ranges do not overlap, so just the last one starting at or before `col` can hold it. With a
    // range 3 to 5, column 4 finds it, while column 7 steps back to it and fails the test on
    // `last`.
    auto it = m_columns.upper_bound(col);
    if (it == m_columns.begin())
        return nullptr;
    --it;
    return it->second.last >= col ? &it->second.info : nullptr;
}

double Sheet::columnWidth(int col) const
{
    const ColumnInfo *info = columnInfo(col);
    if (!info)
        return m_defaultColumnWidth;
    if (info->hidden)
        return 0;
    return info->width > 0 ? info->width : m_defaultColumnWidth;
}

std::map<int, ColumnInfo> Sheet::columns() const
{
    std::map<int, ColumnInfo> out;
    for (const auto &[first, range] : m_columns)
        for (int c = range.first; c <= range.last; ++c)
            out.emplace_hint(out.end(), c, range.info);
    return out;
}

// No range runs across the edge before `col` afterwards.
void Sheet::splitColumnsAt(int col)
{
    auto it = m_columns.upper_bound(col);
    if (it == m_columns.begin())
        return;
    --it;
    // Nothing to cut when a range already starts at `col` or ends before it.
    if (it->first >= col || it->second.last < col)
        return;
    // Copied before the left part is shortened, so the right part keeps the old end: 2 to 8 split
    // at 5 becomes 2 to 4 and 5 to 8.
    ColumnRange right = it->second;
    right.first = col;
    it->second.last = col - 1;
    m_columns.emplace_hint(std::next(it), col, right);
}

// Cuts the ranges at both edges, drops what lies between, puts in the new range and joins it to
// equal neighbours. `info` must not refer into m_columns, whose entries are erased before it is
// read.
void Sheet::setColumns(int first, int last, const ColumnInfo &info)
{
    first = std::max(first, 1);
    last = std::min(last, MaxColumns);
    if (first > last)
        return;
    splitColumnsAt(first);
    if (last < MaxColumns)
        splitColumnsAt(last + 1);
    // After the two splits, a range that starts within first to last also ends there, so erasing
    // by start column takes nothing outside.
    m_columns.erase(m_columns.lower_bound(first), m_columns.upper_bound(last));
    if (info.isDefault())
        return;
    auto it = m_columns.emplace(first, ColumnRange{first, last, info}).first;
    // Alike neighbours become one range, so setting column by column keeps
    // as few ranges as the sheet has runs.
    if (it != m_columns.begin()) {
        const auto prev = std::prev(it);
        if (prev->second.last == first - 1 && prev->second.info == info) {
            prev->second.last = last;
            m_columns.erase(it);
            it = prev;
        }
    }
    // `it` may by now be the joined left neighbour, so filling a gap of one column can turn three
    // ranges into one.
    const auto next = std::next(it);
    if (next != m_columns.end() && next->first == it->second.last + 1 &&
        next->second.info == info) {
        it->second.last = next->second.last;
        m_columns.erase(next);
    }
}

void Sheet::setColumnWidth(int col, double chars)
{
    const ColumnInfo *had = columnInfo(col);
    // A copy, since setColumns may erase the entry `had` points to. It also carries over the
    // settings not being changed.
    ColumnInfo info = had ? *had : ColumnInfo();
    info.width = chars > 0 ? chars : 0;
    setColumns(col, col, info);
}

void Sheet::setColumnHidden(int col, bool hidden)
{
    const ColumnInfo *had = columnInfo(col);
    ColumnInfo info = had ? *had : ColumnInfo();
    info.hidden = hidden;
    setColumns(col, col, info);
}

void Sheet::setColumnStyle(int col, int style)
{
    const ColumnInfo *had = columnInfo(col);
    ColumnInfo info = had ? *had : ColumnInfo();
    info.style = style;
    setColumns(col, col, info);
}

// Merges -------------------------------------------------------------------

namespace {

// Rows counted from 0 in blocks of 2^(RowLevels - level) rows: level 0 is
// the whole sheet, level RowLevels a single row.
constexpr int RowLevels = 20;
// The block tree halves exactly down to single rows, which needs MaxRows to be this power of two.
static_assert(MaxRows == 1 << RowLevels);

// Level from bit 40, block in bits 20 to 39, left column below. The map's order is thus level,
// then block, then column, which the searches by lower_bound and upper_bound depend on.
quint64 MergeKey(int level, int block, int left)
{
    return (quint64(level) << 40) | (quint64(block) << 20) | quint64(left);
}

// Keeps the level along with the block, so equal results mean the same block of the same level.
quint64 BlockOf(quint64 key)
{
    return key >> 20;
}

// Calls f(level, block) for the largest blocks that make up rows lo to hi.
template <class F> void ForEachBlock(int lo, int hi, int level, int block, F &f)
{
    const int shift = RowLevels - level;
    const int first = block << shift;
    const int last = first + (1 << shift) - 1;
    if (hi < first || lo > last)
        return;
    // Stopping at the first block wholly inside keeps the number small. Rows 3 to 6 are lo = 2, hi
    // = 5 and give two blocks of level 19: block 1 (rows 3 and 4) and block 2 (rows 5 and 6).
    if (lo <= first && last <= hi) {
        f(level, block);
        return;
    }
    ForEachBlock(lo, hi, level + 1, 2 * block, f);
    ForEachBlock(lo, hi, level + 1, 2 * block + 1, f);
}

} // namespace

// Must be given the same range for removal as for adding, since the keys are worked out from it
// anew. The counts let searches skip levels that hold no merge.
void Sheet::indexMerge(const CellRange &range, bool add)
{
    auto f = [&](int level, int block) {
        const quint64 key = MergeKey(level, block, range.left);
        if (add) {
            m_mergeIndex.emplace(key, range);
            ++m_mergesAtLevel[size_t(level)];
        } else if (m_mergeIndex.erase(key)) {
            --m_mergesAtLevel[size_t(level)];
        }
    };
    ForEachBlock(range.top - 1, range.bottom - 1, 0, 0, f);
}

std::vector<CellRange> Sheet::merges() const
{
    std::vector<CellRange> out;
    out.reserve(m_merges.size());
    for (const auto &[at, m] : m_merges)
        out.push_back(m);
    return out;
}

void Sheet::addMerge(const CellRange &range)
{
    if (!range.isValid())
        return;
    // Comes before the single-cell test, so adding a single cell still dissolves a merge it lies
    // in. It also keeps the index free of overlaps, without which a look-up at the nearest left
    // column could miss a merge.
    removeMergesIn(range);
    if (range.rows() == 1 && range.cols() == 1)
        return;
    m_merges.emplace(std::make_pair(range.top, range.left), range);
    indexMerge(range, true);
}

void Sheet::removeMergesIn(const CellRange &range)
{
    // mergesIn returns copies, so erasing from both maps does not disturb the loop.
    for (const CellRange &m : mergesIn(range)) {
        indexMerge(m, false);
        m_merges.erase({m.top, m.left});
    }
}

// Visits, level by level, the stored blocks that touch the rows asked for, and in each the merges
// that reach the columns. Parts of the range beyond the sheet are cut off first.
std::vector<CellRange> Sheet::mergesIn(const CellRange &range) const
{
    std::vector<CellRange> out;
    if (m_merges.empty())
        return out;
    const int lo = std::max(range.top, 1) - 1;
    const int hi = std::min(range.bottom, MaxRows) - 1;
    const int left = std::max(range.left, 1);
    const int right = std::min(range.right, MaxColumns);
    if (lo > hi || left > right)
        return out;
    for (int level = 0; level <= RowLevels; ++level) {
        if (m_mergesAtLevel[size_t(level)] == 0)
            continue;
        const int shift = RowLevels - level;
        const int lastBlock = hi >> shift;
        auto pos = m_mergeIndex.lower_bound(MergeKey(level, lo >> shift, 0));
        while (pos != m_mergeIndex.end() &&
               BlockOf(pos->first) <= BlockOf(MergeKey(level, lastBlock, 0))) {
            const quint64 block = BlockOf(pos->first);
            // Strips the level, leaving the block's number within it.
            const int blockNo = int(block & ((1u << 20) - 1));
            // The merges of a block do not overlap: the first that reaches
            // the range's left column may start left of it.
            auto it = m_mergeIndex.upper_bound(MergeKey(level, blockNo, left));
            // A merge of columns 2 to 5 sorts before the search key for left column 4, yet reaches
            // it; one step back finds it. A merge starting exactly at `left` is found this way
            // too.
            if (it != m_mergeIndex.begin()) {
                const auto prev = std::prev(it);
                if (BlockOf(prev->first) == block && prev->second.right >= left)
                    it = prev;
            }
            for (; it != m_mergeIndex.end() && BlockOf(it->first) == block &&
                   it->second.left <= right;
                 ++it)
                out.push_back(it->second);
            // Jumps past the rest of this block. After the last row's block at level 20 the carry
            // sets bit 40, which makes the level 21, so the key still sorts after all stored ones.
            pos = m_mergeIndex.lower_bound(MergeKey(level, blockNo + 1, 0));
        }
    }
    // A merge stands in several blocks.
    const auto before = [](const CellRange &a, const CellRange &b) {
        return std::pair(a.top, a.left) < std::pair(b.top, b.left);
    };
    // Sorting brings the copies of one merge side by side, as unique needs; separate merges never
    // share a top-left corner.
    std::sort(out.begin(), out.end(), before);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// One look-up for each level in use. The result points into the index and lasts until that merge
// is removed.
const CellRange *Sheet::mergeAt(int row, int col) const
{
    if (m_merges.empty() || row < 1 || row > MaxRows || col < 1 || col > MaxColumns)
        return nullptr;
    for (int level = 0; level <= RowLevels; ++level) {
        if (m_mergesAtLevel[size_t(level)] == 0)
            continue;
        // The block of this level that holds the row: row 10 is 9 from 0, so block 9 at level 20
        // and block 4 at level 19.
        const int block = (row - 1) >> (RowLevels - level);
        auto it = m_mergeIndex.upper_bound(MergeKey(level, block, col));
        if (it == m_mergeIndex.begin())
            continue;
        --it;
        // The entry before the key may belong to another block or level, or end left of `col`.
        if (BlockOf(it->first) == BlockOf(MergeKey(level, block, 0)) && it->second.right >= col)
            return &it->second;
    }
    return nullptr;
}

void Sheet::addRowBreak(int beforeRow)
{
    // Row 1 is refused, as no row stands above it to break from.
    if (beforeRow > 1 && beforeRow <= MaxRows)
        m_rowBreaks.insert(beforeRow);
}

void Sheet::removeRowBreak(int beforeRow)
{
    m_rowBreaks.erase(beforeRow);
}

// Starts at A1 whatever the first cell used: a lone value in B3 gives A1:B3. Styles set on whole
// rows or columns do not count.
std::optional<CellRange> Sheet::usedRange() const
{
    int lastRow = 0;
    int lastCol = 0;
    for (const auto &[key, c] : m_cells) {
        if (IsEmpty(c.value) && c.style == 0)
            continue;
        lastRow = std::max(lastRow, key.first);
        lastCol = std::max(lastCol, key.second);
    }
    for (const auto &[at, m] : m_merges) {
        lastRow = std::max(lastRow, m.bottom);
        lastCol = std::max(lastCol, m.right);
    }
    if (lastRow == 0)
        return std::nullopt;
    return CellRange{1, 1, lastRow, lastCol};
}

// Workbook ------------------------------------------------------------------

int Workbook::indexOf(const QString &name) const
{
    for (size_t i = 0; i < m_sheets.size(); ++i)
        if (m_sheets[i].name().compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// The pointer leads into the vector of sheets; adding or removing a sheet can invalidate it.
Sheet *Workbook::sheet(const QString &name)
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_sheets[size_t(i)];
}

const Sheet *Workbook::sheet(const QString &name) const
{
    const int i = indexOf(name);
    return i < 0 ? nullptr : &m_sheets[size_t(i)];
}

// Reports the first problem met, so the checks on the name itself come before the search for a
// namesake.
QString Workbook::sheetNameProblem(const QString &name, int except) const
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("a sheet needs a name");
    if (name.size() > 31) // quoted in part: a file may give a name of any length
        return QStringLiteral("the sheet name \"%1...\" is longer than 31 characters")
            .arg(name.left(31));
    for (QChar c : name)
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 32)
            return QStringLiteral("the sheet name \"%1\" holds a character a sheet name cannot "
                                  "hold ([ ] : * ? / \\)")
                .arg(name);
    if (name.startsWith(QLatin1Char('\'')) || name.endsWith(QLatin1Char('\'')))
        return QStringLiteral("the sheet name \"%1\" begins or ends with an apostrophe").arg(name);
    const int other = indexOf(name);
    // `except` lets a sheet be renamed to its own name in other letter case, such as "data" to
    // "Data".
    if (other >= 0 && other != except)
        return QStringLiteral("the workbook already has a sheet named \"%1\"").arg(name);
    return QString();
}

IoStatus Workbook::addSheet(const QString &name)
{
    const QString why = sheetNameProblem(name);
    if (!why.isEmpty())
        return IoStatus::Fail(IoError::Failed, why);
    m_sheets.emplace_back(name);
    return {};
}

IoStatus Workbook::renameSheet(int index, const QString &name)
{
    // Indexes count from 0, the message from 1.
    if (index < 0 || index >= sheetCount())
        return IoStatus::Fail(IoError::Failed,
                              QStringLiteral("the workbook has no sheet %1").arg(index + 1));
    const QString why = sheetNameProblem(name, index);
    if (!why.isEmpty())
        return IoStatus::Fail(IoError::Failed, why);
    m_sheets[size_t(index)].setName(name);
    return {};
}

IoStatus Workbook::removeSheet(int index)
{
    if (index < 0 || index >= sheetCount())
        return IoStatus::Fail(IoError::Failed,
                              QStringLiteral("the workbook has no sheet %1").arg(index + 1));
    if (sheetCount() == 1)
        return IoStatus::Fail(IoError::Failed,
                              QStringLiteral("a workbook keeps at least one sheet"));
    m_sheets.erase(m_sheets.begin() + index);
    // Keeps the same sheet active when one before it goes: active 2, removing 0, becomes 1. If the
    // active sheet itself goes, the next one takes its index, or the one before when it was the
    // last.
    if (m_active > index || m_active >= sheetCount())
        m_active = std::max(0, m_active - 1);
    return {};
}

void Workbook::setActiveSheet(int index)
{
    if (index >= 0 && index < sheetCount())
        m_active = index;
}

double SingleAsDecimal(float value)
{
    if (!std::isfinite(value))
        return double(value);
    char buf[64];
    // The float overload writes the fewest digits that identify the single; with a double it would
    // write out the long tail as well.
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    // Set beforehand because from_chars leaves it untouched on failure.
    double d = double(value);
    std::from_chars(buf, r.ptr, d);
    return d;
}

} // namespace kv::xl
