// The worksheets of an .xlsx file: cells, columns, rows, merges, page set-up
// and protection.

#include "platform/workbook/xlsx_reader_parts.h"

#include "platform/workbook/password_hash.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace kv::xl::xlsx {

namespace {

// Gives style 0 for a missing number or one outside the list, so a wrong style does not end the
// read. With 12 formats, "11" gives styleIds[11] and "12" gives 0.
int StyleId(const Context &ctx, QStringView s)
{
    if (s.isEmpty())
        return 0;
    const int xf = Integer(s, 0);
    if (xf < 0 || xf >= int(ctx.styleIds.size()))
        return 0;
    return ctx.styleIds[size_t(xf)];
}

} // namespace

// A number cell's value that goes on past the longest number: refused
// without reading the rest.
QString NumberTooLong(const QString &where, QStringView head, qint64 most)
{
    return QStringLiteral("%1: %2... (more than %3 characters) is too long to be a number")
        .arg(where, head.toString())
        .arg(most);
}

// True for whatever is not listed, so also for a cell without a type, which the format defines as
// a number. The list must match the branches of ReadSheet: a type missing from both ends up in
// Number().
bool IsNumberType(const QString &type)
{
    return type != QLatin1String("s") && type != QLatin1String("str") &&
           type != QLatin1String("e") && type != QLatin1String("d") && type != QLatin1String("b") &&
           type != QLatin1String("inlineStr");
}

// Reads the sheet in one pass and acts on start elements by name at whatever depth they stand, so
// containers such as sheetData or cols need no code. Only cells and row breaks have inner loops,
// which consume their children up to the end tag.
void ReadSheet(Zip &zip, const QString &part, Sheet &sheet, Context &ctx)
{
    XmlPart xml(zip, part);
    const QXmlStreamReader &x = xml.xml;
    // The place of the last row and cell read, counted from 1; 0 means none yet.
    int row = 0;
    int col = 0;
    const QString where = QStringLiteral("sheet \"%1\"").arg(sheet.name());
    // Captures by reference, so it names the cell being read at the moment of a failure, and no
    // name is built for cells that read well.
    const XmlPart::Where thisCell = [&] {
        return where + QStringLiteral(", cell ") + CellName(row, col);
    };
    while (!xml.atEnd()) {
        xml.next();
        if (!x.isStartElement())
            continue;
        const QStringView n = x.name();
        const auto a = x.attributes();
        if (n == u"row") {
            Count(ctx.rows, MaxRowElements, "rows");
            // A row without a number follows the last one. Numbers must rise: after row 3 an
            // unnumbered row is 4, and a further r="4" is refused as a duplicate.
            const int r = Integer(Attr(a, QLatin1String("r")), row + 1);
            if (r < 1 || r > MaxRows || r <= row)
                throw ReadError{QStringLiteral("%1: the row number %2 is out of order or out of "
                                               "range")
                                    .arg(where)
                                    .arg(Excerpt(Attr(a, QLatin1String("r"))))};
            row = r;
            // Lets the first unnamed cell of the row land in column 1.
            col = 0;
            if (HasAttr(a, QLatin1String("ht"))) {
                const double h = Number(Attr(a, QLatin1String("ht")), where);
                // A height outside this range is dropped and not refused, so the row keeps the
                // height it had.
                if (h > 0 && h <= 409.5)
                    sheet.setRowHeight(row, h);
            }
            if (Flag(Attr(a, QLatin1String("hidden")), false))
                sheet.setRowHidden(row, true);
            // The style of a row is in force only with customFormat; without it the number in "s"
            // is ignored.
            if (Flag(Attr(a, QLatin1String("customFormat")), false))
                sheet.setRowStyle(row, StyleId(ctx, Attr(a, QLatin1String("s"))));
        } else if (n == u"c") {
            if (row == 0)
                throw ReadError{QStringLiteral("%1: a cell stands outside a row").arg(where)};
            const QStringView ref = Attr(a, QLatin1String("r"));
            if (!ref.isEmpty()) {
                // The name gives the column and must agree with the row around it. Columns, unlike
                // rows, need not rise.
                const auto c = ParseCellName(ref);
                if (!c || c->row != row)
                    throw ReadError{QStringLiteral("%1: the cell name \"%2\" is not a cell of row "
                                                   "%3")
                                        .arg(where, Excerpt(ref))
                                        .arg(row)};
                col = c->col;
            } else {
                // An unnamed cell stands right of the one before: after C5 comes D5.
                ++col;
                if (col > MaxColumns)
                    throw ReadError{
                        QStringLiteral("%1: row %2 has too many cells").arg(where).arg(row)};
            }
            Count(ctx.cells, MaxCells, "cells");
            // Kept as a string of its own, because the loop below moves the reader on before the
            // type is used for the last time.
            const QString type = Attr(a, QLatin1String("t")).toString();
            const int style = StyleId(ctx, Attr(a, QLatin1String("s")));
            QString raw;
            bool hasValue = false;
            QString inlineText;
            bool hasInline = false;
            while (!xml.atEnd()) {
                xml.next();
                if (x.isEndElement() && x.name() == u"c")
                    break;
                if (!x.isStartElement())
                    continue;
                if (x.name() == u"v") {
                    // A number stops at 400 characters, while other values may run to the general
                    // limit of a text.
                    raw = IsNumberType(type) ? xml.text(MaxNumberText, NumberTooLong, thisCell)
                                             : xml.text();
                    // A flag is needed because `raw` is empty both without a "v" element and with
                    // an empty one.
                    hasValue = true;
                } else if (x.name() == u"is") {
                    inlineText = ReadStringItem(xml, thisCell);
                    hasInline = true;
                } else {
                    // Skipping the whole element leaves a formula's text out and keeps elements
                    // nested in an extension from being taken for the cell's own value.
                    xml.skip(); // a formula, an extension
                }
            }
            CellValue value;
            // Only the "is" element counts for this type; a "v" in such a cell is read and
            // ignored.
            if (type == QLatin1String("inlineStr")) {
                if (hasInline)
                    value = inlineText;
            } else if (!hasValue) {
                // a cell with a style alone
            } else if (type == QLatin1String("s")) {
                // With three shared strings the numbers 0 to 2 are good. Others end the read,
                // unlike a wrong style number, because the cell's text would be lost.
                bool ok = false;
                const int i = raw.trimmed().toInt(&ok);
                if (!ok || i < 0 || i >= ctx.strings.size())
                    throw ReadError{QStringLiteral("%1 refers to the shared text %2, which the "
                                                   "file does not have")
                                        .arg(thisCell(), Excerpt(raw))};
                value = ctx.strings[i];
            } else if (type == QLatin1String("str") || type == QLatin1String("e") ||
                       type == QLatin1String("d")) {
                // Results of text formulas, error values and ISO dates all stay text.
                value = Unescape(raw);
            } else if (type == QLatin1String("b")) {
                value = raw.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE")
                                                            : QStringLiteral("FALSE");
            } else {
                value = Number(raw, thisCell);
            }
            sheet.setCell(row, col, Cell{value, style});
            // An empty cell in style 0 carries nothing and is not kept; an empty one in another
            // style stays for its look.
            if (IsEmpty(value) && style == 0)
                sheet.removeCell(row, col);
        } else if (n == u"sheetFormatPr") {
            if (HasAttr(a, QLatin1String("defaultRowHeight"))) {
                const double h = Number(Attr(a, QLatin1String("defaultRowHeight")), where, 15);
                if (h > 0 && h <= 409.5)
                    sheet.setDefaultRowHeight(h);
            }
            if (HasAttr(a, QLatin1String("defaultColWidth"))) {
                const double w = Number(Attr(a, QLatin1String("defaultColWidth")), where, 0);
                // The same conversion as for the columns below. A width above 1 rounds to 7 pixels
                // or more, so at least 2 remain after the padding and the result is positive.
                if (w > 1 && w <= 255)
                    sheet.setDefaultColumnWidth((std::round(w * 7) - 5) / 7);
            }
        } else if (n == u"col") {
            Count(ctx.columnRanges, MaxColumnRanges, "column ranges");
            const int first = Integer(Attr(a, QLatin1String("min")), 0);
            // A missing "max" makes a range of one column. A range that starts past the last
            // column ends before it starts after this cut, and is passed over below.
            const int last = std::min(Integer(Attr(a, QLatin1String("max")), first), MaxColumns);
            if (first < 1 || last < first)
                continue;
            // A stored 12.7109375 is 89 pixels, less 5 is 84, which makes 12 characters. A stored
            // 0.5 would come out at -1 pixel and is raised to 0.
            const double stored = Number(Attr(a, QLatin1String("width")), where, 0);
            // The file keeps the width with the cell padding (5 pixels of a
            // 7-pixel digit); the model keeps it as the user sees it.
            const double chars = stored > 0 ? std::max(0.0, (std::round(stored * 7) - 5) / 7) : 0;
            const bool hidden = Flag(Attr(a, QLatin1String("hidden")), false);
            const int style = StyleId(ctx, Attr(a, QLatin1String("style")));
            // One range, whatever its length; the ranges of a sound file do
            // not overlap, and of two that do the later one counts.
            sheet.setColumns(first, last, ColumnInfo{std::min(chars, 255.0), hidden, style});
        } else if (n == u"mergeCell") {
            Count(ctx.merges, MaxMerges, "merged ranges");
            const auto r = ParseRangeName(Attr(a, QLatin1String("ref")));
            if (!r)
                throw ReadError{QStringLiteral("%1: the merged range \"%2\" is no range")
                                    .arg(where, Excerpt(Attr(a, QLatin1String("ref"))))};
            sheet.addMerge(*r);
        } else if (n == u"rowBreaks") {
            // The inner loop ties "brk" to this element, as column breaks use the same element
            // name and must not become row breaks.
            while (!xml.atEnd()) {
                xml.next();
                if (x.isEndElement() && x.name() == u"rowBreaks")
                    break;
                if (x.isStartElement() && x.name() == u"brk") {
                    const auto b = x.attributes();
                    // Breaks a program put there itself are not the user's.
                    if (!Flag(Attr(b, QLatin1String("man")), false))
                        continue;
                    // The id is the row above the break and the model takes the row below it, so
                    // 20 becomes 21. The upper bound keeps that row within the sheet.
                    const int id = Integer(Attr(b, QLatin1String("id")), -1);
                    if (id >= 1 && id < MaxRows)
                        sheet.addRowBreak(id + 1);
                }
            }
        } else if (n == u"pageSetUpPr") {
            sheet.pageSetup().fitToPage = Flag(Attr(a, QLatin1String("fitToPage")), false);
        } else if (n == u"printOptions") {
            PageSetup &p = sheet.pageSetup();
            p.centerHorizontally = Flag(Attr(a, QLatin1String("horizontalCentered")), false);
            p.centerVertically = Flag(Attr(a, QLatin1String("verticalCentered")), false);
            p.printGridLines = Flag(Attr(a, QLatin1String("gridLines")), false);
        } else if (n == u"pageMargins") {
            PageSetup &p = sheet.pageSetup();
            // The present value serves as the fallback, so a margin that is missing or out of
            // range leaves the model's own.
            const auto margin = [&](const char *name, double &v) {
                const double m = Number(Attr(a, QLatin1String(name)), where, v);
                if (m >= 0 && m < 50)
                    v = m;
            };
            margin("left", p.marginLeft);
            margin("right", p.marginRight);
            margin("top", p.marginTop);
            margin("bottom", p.marginBottom);
            margin("header", p.marginHeader);
            margin("footer", p.marginFooter);
        } else if (n == u"pageSetup") {
            PageSetup &p = sheet.pageSetup();
            const int paper = Integer(Attr(a, QLatin1String("paperSize")), p.paperSize);
            if (paper > 0 && paper < 256)
                p.paperSize = paper;
            // Whatever is not "landscape", a missing attribute included, counts as portrait.
            p.orientation = Attr(a, QLatin1String("orientation")) == u"landscape"
                                ? Orientation::Landscape
                                : Orientation::Portrait;
            // A scale of 5 becomes 10, one of 500 becomes 400, and a missing one is 100.
            p.scale = std::clamp(Integer(Attr(a, QLatin1String("scale")), 100), 10, 400);
            // A 0 is kept, since in the format it leaves the number of pages in that direction
            // open; a negative count becomes 0.
            p.fitWidth = std::max(0, Integer(Attr(a, QLatin1String("fitToWidth")), 1));
            p.fitHeight = std::max(0, Integer(Attr(a, QLatin1String("fitToHeight")), 1));
        } else if (n == u"oddHeader") {
            // Only the header and footer of odd pages are taken; those for even or first pages
            // match no branch.
            sheet.pageSetup().header = Unescape(xml.text());
        } else if (n == u"oddFooter") {
            sheet.pageSetup().footer = Unescape(xml.text());
        } else if (n == u"sheetProtection") {
            SheetProtection &p = sheet.protection();
            p.enabled = Flag(Attr(a, QLatin1String("sheet")), false);
            // Upper case gives the hexadecimal hash one spelling, however the file writes it.
            p.legacyHash = Attr(a, QLatin1String("password")).toString().toUpper();
            p.algorithm = Attr(a, QLatin1String("algorithmName")).toString();
            p.hashValue = Attr(a, QLatin1String("hashValue")).toString();
            p.saltValue = Attr(a, QLatin1String("saltValue")).toString();
            const QStringView spins = Attr(a, QLatin1String("spinCount")).trimmed();
            bool whole = false;
            // `whole` is false both for text that is no number and for one past 64 bits, and
            // `digits` tells them apart: "99999999999999999999" is refused as too many rounds,
            // while "abc" goes on to Integer() with 0 as its fallback.
            const qlonglong rounds = spins.toLongLong(&whole);
            // Digits past the range of an integer are a count past the limit too.
            const bool digits =
                !spins.isEmpty() && std::all_of(spins.begin(), spins.end(), [](QChar c) {
                    return c.unicode() >= u'0' && c.unicode() <= u'9';
                });
            // The password is checked against the hash when the template
            // opens, each round at a cost: refused here, with the reason.
            if (whole ? rounds > MaxSpinCount : digits)
                throw ReadError{QStringLiteral("%1: the protection's hash asks for %2 rounds, "
                                               "more than the %3 this program computes")
                                    .arg(where, Excerpt(spins))
                                    .arg(MaxSpinCount)};
            p.spinCount = Integer(spins, 0);
            p.objects = Flag(Attr(a, QLatin1String("objects")), false);
            p.scenarios = Flag(Attr(a, QLatin1String("scenarios")), false);
        }
    }
    // By now the sheet is filled, but a throw here drops the whole workbook with it, so no caller
    // sees a sheet cut short.
    xml.check();
}

} // namespace kv::xl::xlsx
