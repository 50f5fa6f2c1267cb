#pragma once

#include "common/file_io.h"

#include <QHash>
#include <QString>

#include <array>
#include <map>
#include <optional>
#include <set>
#include <variant>
#include <vector>

namespace kv::xl {

// The workbook model the reports fill, save, preview and print: sheets of
// cells that hold a value (text or number) and a style. Rows and columns are
// counted from 1, as the reports count them; column 1 is A.

inline constexpr int MaxRows = 1048576;
inline constexpr int MaxColumns = 16384;

// A cell's value: nothing, a text or a (finite) number.
using CellValue = std::variant<std::monostate, QString, double>;

inline bool IsEmpty(const CellValue &v)
{
    return std::holds_alternative<std::monostate>(v);
}
inline bool IsText(const CellValue &v)
{
    return std::holds_alternative<QString>(v);
}
inline bool IsNumber(const CellValue &v)
{
    return std::holds_alternative<double>(v);
}
QString TextOf(const CellValue &v); // "" unless a text
std::optional<double> NumberOf(const CellValue &v);

// Colours are 0xFFRRGGBB; 0 is "automatic" (black text, no fill, black border).
using Colour = quint32;
inline constexpr Colour AutoColour = 0;
inline constexpr Colour Rgb(int r, int g, int b)
{
    return 0xFF000000u | (quint32(r & 0xFF) << 16) | (quint32(g & 0xFF) << 8) | quint32(b & 0xFF);
}

// The line styles of a cell edge, in the order of the file format's names.
enum class BorderStyle : quint8 {
    None,
    Thin,
    Medium,
    Dashed,
    Dotted,
    Thick,
    Double,
    Hair,
    MediumDashed,
    DashDot,
    MediumDashDot,
    DashDotDot,
    MediumDashDotDot,
    SlantDashDot,
};

struct BorderEdge
{
    BorderStyle style = BorderStyle::None;
    Colour colour = AutoColour;

    bool operator==(const BorderEdge &) const = default;
};

enum class HAlign : quint8 {
    General,
    Left,
    Center,
    Right,
    Fill,
    Justify,
    CenterAcross,
    Distributed
};
enum class VAlign : quint8 { Bottom, Top, Center, Justify, Distributed };

struct CellStyle
{
    QString fontName = QStringLiteral("Calibri");
    double fontSize = 11; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Colour fontColour = AutoColour;
    Colour fill = AutoColour; // solid background; automatic = none
    BorderEdge left, right, top, bottom;
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;
    bool wrap = false;
    int indent = 0;
    QString numberFormat; // the format code; "" = General
    bool locked = true;

    bool operator==(const CellStyle &) const = default;
};
size_t qHash(const CellStyle &s, size_t seed = 0);

// The styles of a workbook, each kept once; cells refer to them by number.
// Style 0 is the workbook's default style.
class StyleTable
{
public:
    StyleTable();
    explicit StyleTable(const CellStyle &defaultStyle);

    int add(const CellStyle &style);   // the number of an equal style, added when new
    const CellStyle &at(int id) const; // an unknown number gives the default style
    int count() const { return int(m_styles.size()); }

private:
    std::vector<CellStyle> m_styles;
    QHash<CellStyle, int> m_ids;
};

struct CellRef
{
    int row = 1;
    int col = 1;

    bool operator==(const CellRef &) const = default;
};

// A rectangle of cells, corners included.
struct CellRange
{
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;

    int rows() const { return bottom - top + 1; }
    int cols() const { return right - left + 1; }
    bool contains(int row, int col) const
    {
        return row >= top && row <= bottom && col >= left && col <= right;
    }
    bool intersects(const CellRange &o) const
    {
        return !(o.bottom < top || o.top > bottom || o.right < left || o.left > right);
    }
    bool isValid() const
    {
        return top >= 1 && left >= 1 && top <= bottom && left <= right && bottom <= MaxRows &&
               right <= MaxColumns;
    }
    bool operator==(const CellRange &) const = default;
};

// "A" for 1, "AB" for 28; "A1"; "A1:C52".
QString ColumnName(int col);
QString CellName(int row, int col);
QString RangeName(const CellRange &r);
// Parses "B16" or "$B$16" (nullopt when it is no cell of the sheet's size),
// and "A1:C52" or a single cell as a range.
std::optional<CellRef> ParseCellName(QStringView text);
std::optional<CellRange> ParseRangeName(QStringView text);
// "A" -> 1 (0 when it is no column name).
int ParseColumnName(QStringView text);

enum class Orientation : quint8 { Portrait, Landscape };

// The page setup of a sheet, in the units of the file format: margins in
// inches, scale in percent, paper as the format's paper code (9 = A4).
struct PageSetup
{
    Orientation orientation = Orientation::Portrait;
    int paperSize = 9;
    double marginLeft = 0.7;
    double marginRight = 0.7;
    double marginTop = 0.75;
    double marginBottom = 0.75;
    double marginHeader = 0.3;
    double marginFooter = 0.3;
    int scale = 100;
    bool fitToPage = false; // scale to fitWidth x fitHeight pages (0 = as many as needed)
    int fitWidth = 1;
    int fitHeight = 1;
    bool centerHorizontally = false;
    bool centerVertically = false;
    bool printGridLines = false;
    std::optional<CellRange> printArea;
    int repeatFirstRow = 0; // rows printed at the top of every page (0 = none)
    int repeatLastRow = 0;
    QString header; // header and footer codes ("&CPage &P of &N")
    QString footer;

    bool operator==(const PageSetup &) const = default;
};

// Sheet protection as the file keeps it: the password is not stored, only a
// hash of it (the short legacy hash, or a salted SHA hash with a spin count).
struct SheetProtection
{
    bool enabled = false;
    QString legacyHash; // four hex digits; "" when no password or a SHA hash
    QString algorithm;  // "SHA-512" and its kin
    QString hashValue;  // base64
    QString saltValue;  // base64
    int spinCount = 0;
    bool objects = true;
    bool scenarios = true;

    bool hasPassword() const { return !legacyHash.isEmpty() || !hashValue.isEmpty(); }
    bool operator==(const SheetProtection &) const = default;
};

struct Cell
{
    CellValue value;
    int style = 0;
};

struct RowInfo
{
    double height = 0; // points; 0 = the sheet's default
    bool hidden = false;
    int style = 0;
};

struct ColumnInfo
{
    double width = 0; // characters, as a spreadsheet program shows it; 0 = default
    bool hidden = false;
    int style = 0;

    bool isDefault() const { return width == 0 && !hidden && style == 0; }
    bool operator==(const ColumnInfo &) const = default;
};

// Neighbouring columns alike, first to last.
struct ColumnRange
{
    int first = 1;
    int last = 1;
    ColumnInfo info;

    bool operator==(const ColumnRange &) const = default;
};

class Sheet
{
public:
    explicit Sheet(QString name = QStringLiteral("Sheet1")) : m_name(std::move(name)) {}

    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }

    // Cells. A cell that was never written has no value and the style of its
    // row or column (else the default).
    const Cell *cell(int row, int col) const;
    CellValue value(int row, int col) const;
    int styleAt(int row, int col) const;
    // Keeps the cell's style; an empty text or no value leaves the cell empty.
    void setValue(int row, int col, const CellValue &value);
    void setStyle(int row, int col, int style);
    void setCell(int row, int col, const Cell &cell);
    void removeCell(int row, int col);
    // Row-major: key (row, col) in order.
    const std::map<std::pair<int, int>, Cell> &cells() const { return m_cells; }

    double defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(double points) { m_defaultRowHeight = points; }
    double defaultColumnWidth() const { return m_defaultColumnWidth; }
    void setDefaultColumnWidth(double chars) { m_defaultColumnWidth = chars; }

    double rowHeight(int row) const; // points (0 when hidden)
    bool hasCustomHeight(int row) const;
    void setRowHeight(int row, double points); // <= 0: back to the default
    void setRowHidden(int row, bool hidden);
    void setRowStyle(int row, int style);
    const std::map<int, RowInfo> &rows() const { return m_rows; }

    // Columns are kept as ranges (a file may give one width to thousands of
    // them); a column of the default width, shown and unstyled, is in none.
    double columnWidth(int col) const;          // characters (0 when hidden)
    void setColumnWidth(int col, double chars); // <= 0: back to the default
    void setColumnHidden(int col, bool hidden);
    void setColumnStyle(int col, int style);
    // Gives the columns first to last that width, visibility and style.
    void setColumns(int first, int last, const ColumnInfo &info);
    const ColumnInfo *columnInfo(int col) const; // nullptr: all default
    // Keyed by their first column, in order, none overlapping.
    const std::map<int, ColumnRange> &columnRanges() const { return m_columns; }
    // One entry a column that is not all default.
    std::map<int, ColumnInfo> columns() const;

    // Merged ranges, none overlapping; a new one replaces the ranges it
    // overlaps. Finding the one at a cell takes a few ordered look-ups,
    // however many the sheet has.
    std::vector<CellRange> merges() const; // by top row, then left column
    int mergeCount() const { return int(m_merges.size()); }
    void addMerge(const CellRange &range);       // a single cell or no range of a sheet adds none
    void removeMergesIn(const CellRange &range); // every merge that overlaps
    std::vector<CellRange> mergesIn(const CellRange &range) const; // that overlap, in order
    const CellRange *mergeAt(int row, int col) const;

    // Manual page breaks: each row here starts a new printed page.
    const std::set<int> &rowBreaks() const { return m_rowBreaks; }
    void addRowBreak(int beforeRow);
    void removeRowBreak(int beforeRow);

    PageSetup &pageSetup() { return m_page; }
    const PageSetup &pageSetup() const { return m_page; }
    SheetProtection &protection() { return m_protection; }
    const SheetProtection &protection() const { return m_protection; }

    bool hidden() const { return m_hidden; }
    void setHidden(bool hidden) { m_hidden = hidden; }

    // The rectangle from A1 to the last row and column that hold a value, a
    // style other than the default, or a merge; nullopt for an empty sheet.
    std::optional<CellRange> usedRange() const;

private:
    QString m_name;
    std::map<std::pair<int, int>, Cell> m_cells;
    std::map<int, RowInfo> m_rows;
    void splitColumnsAt(int col);
    void indexMerge(const CellRange &range, bool add);

    std::map<int, ColumnRange> m_columns;
    std::map<std::pair<int, int>, CellRange> m_merges; // by (top, left)
    // The merges by rows, as a tree of row blocks: each merge stands in the
    // few largest blocks that make up its rows, keyed by (level, block, left
    // column). The merges of one block all span its rows, so their columns
    // do not overlap and the one at a column is the nearest on its left.
    std::map<quint64, CellRange> m_mergeIndex;
    std::array<int, 21> m_mergesAtLevel{};
    std::set<int> m_rowBreaks;
    PageSetup m_page;
    SheetProtection m_protection;
    double m_defaultRowHeight = 15;
    double m_defaultColumnWidth = 8.43;
    bool m_hidden = false;
};

class Workbook
{
public:
    Workbook() = default;
    explicit Workbook(const CellStyle &defaultStyle) : m_styles(defaultStyle) {}

    int sheetCount() const { return int(m_sheets.size()); }
    Sheet &sheet(int index) { return m_sheets.at(size_t(index)); }
    const Sheet &sheet(int index) const { return m_sheets.at(size_t(index)); }
    // The sheet of that name, letter case ignored (-1 when none).
    int indexOf(const QString &name) const;
    Sheet *sheet(const QString &name);
    const Sheet *sheet(const QString &name) const;

    // Adds a sheet at the end; fails (IoError::Failed) on a name a workbook
    // cannot hold.
    IoStatus addSheet(const QString &name);
    IoStatus renameSheet(int index, const QString &name);
    IoStatus removeSheet(int index); // the last sheet cannot go
    // Why a name cannot be a sheet's name (empty when it can), for a sheet
    // other than `except`.
    QString sheetNameProblem(const QString &name, int except = -1) const;

    int activeSheet() const { return m_active; }
    void setActiveSheet(int index);

    StyleTable &styles() { return m_styles; }
    const StyleTable &styles() const { return m_styles; }
    const CellStyle &style(int id) const { return m_styles.at(id); }
    int addStyle(const CellStyle &s) { return m_styles.add(s); }

private:
    std::vector<Sheet> m_sheets;
    StyleTable m_styles;
    int m_active = 0;
};

// A single-precision value as the shortest decimal that reads back as the
// same single (12.3f gives 12.3, not 12.300000190734863).
double SingleAsDecimal(float value);

} // namespace kv::xl
