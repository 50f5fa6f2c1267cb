/*
 * Turns a Workbook into the bytes of an .xlsx file by letting libxlsxwriter build it in a scratch
 * folder and reading the result back. XlsxBytes gives the path to a Writer, which goes through the
 * sheets in order: columns and rows, merges, cells, then page setup and protection. Its steps
 * return an empty string for success and otherwise a message, and the first message ends the work.
 * The model counts rows and columns from 1 and libxlsxwriter from 0, hence the many "- 1". The
 * file is complete only after workbook_close, so nothing may read it earlier.
 */
#include "platform/workbook/xlsx_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <xlsxwriter.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <tuple>
#include <vector>

namespace kv::xl {

// writePageSetup checks the number of breaks against kMostPageBreaks before calling libxlsxwriter,
// so the two limits have to agree.
static_assert(kMostPageBreaks == LXW_BREAKS_MAX);

namespace {

// The most characters an Excel cell holds. It is compared with QString::size(), which counts
// UTF-16 units, so a character outside the basic plane counts as two.
constexpr int MaxTextLength = 32767;
constexpr int MaxHeaderLength = 255;

// libxlsxwriter takes 0xRRGGBB, so the top byte goes: 0xFFFF0000 becomes 0xFF0000. Callers test
// for AutoColour first, since it could not be told from a real colour afterwards.
lxw_color_t LxwColour(Colour c)
{
    return lxw_color_t(c & 0x00FFFFFFu);
}

// The switch has no default label, which lets the compiler warn when HAlign gains a value; the
// return after it covers numbers outside the enum.
uint8_t LxwAlign(HAlign a)
{
    switch (a) {
    case HAlign::General:
        return LXW_ALIGN_NONE;
    case HAlign::Left:
        return LXW_ALIGN_LEFT;
    case HAlign::Center:
        return LXW_ALIGN_CENTER;
    case HAlign::Right:
        return LXW_ALIGN_RIGHT;
    case HAlign::Fill:
        return LXW_ALIGN_FILL;
    case HAlign::Justify:
        return LXW_ALIGN_JUSTIFY;
    case HAlign::CenterAcross:
        return LXW_ALIGN_CENTER_ACROSS;
    case HAlign::Distributed:
        return LXW_ALIGN_DISTRIBUTED;
    }
    return LXW_ALIGN_NONE;
}

// Vertical counterpart of LxwAlign, with the bottom of the cell as the fallback.
uint8_t LxwVAlign(VAlign a)
{
    switch (a) {
    case VAlign::Bottom:
        return LXW_ALIGN_VERTICAL_BOTTOM;
    case VAlign::Top:
        return LXW_ALIGN_VERTICAL_TOP;
    case VAlign::Center:
        return LXW_ALIGN_VERTICAL_CENTER;
    case VAlign::Justify:
        return LXW_ALIGN_VERTICAL_JUSTIFY;
    case VAlign::Distributed:
        return LXW_ALIGN_VERTICAL_DISTRIBUTED;
    }
    return LXW_ALIGN_VERTICAL_BOTTOM;
}

// One libxlsxwriter workbook being built; closed (and freed) by close() or
// the destructor.
class Writer
{
public:
    // Keeps a reference to the workbook, which must outlive the Writer. If libxlsxwriter cannot
    // create its workbook, m_lxw is null and write() reports it.
    Writer(const Workbook &wb, const QString &file) : m_wb(wb)
    {
        // libxlsxwriter's temporary files go into the folder of the output file. The encoded path
        // is held in a member because the options take a bare pointer to it.
        m_tmp = QFile::encodeName(QFileInfo(file).absolutePath());
        lxw_workbook_options options{};
        options.tmpdir = m_tmp.data();
        m_lxw = workbook_new_opt(QFile::encodeName(file).constData(), &options);
    }
    ~Writer()
    {
        // Reached with a live workbook when write() stopped early or was not called. Closing is
        // what frees it, and the error code is of no use by then, as the caller already has a
        // message.
        if (m_lxw)
            workbook_close(m_lxw);
    }

    QString write()
    {
        if (!m_lxw)
            return QStringLiteral("the workbook cannot be created");
        for (int i = 0; i < m_wb.sheetCount(); ++i) {
            // Sheets are added in the order of the model, which is the order of their tabs.
            const QString why = writeSheet(m_wb.sheet(i), i == m_wb.activeSheet());
            if (!why.isEmpty())
                return why;
        }
        const lxw_error err = workbook_close(m_lxw);
        // workbook_close frees the workbook even when it fails, so the pointer is cleared before
        // the error is looked at; otherwise the destructor would close it a second time.
        m_lxw = nullptr;
        if (err != LXW_NO_ERROR)
            return QString::fromUtf8(lxw_strerror(err));
        return QString();
    }

private:
    // Makes the libxlsxwriter format for a style id on first use and hands out the same one
    // afterwards, so a thousand cells of one style share one format. The workbook owns the
    // formats, and they go when it is closed. Only what differs from libxlsxwriter's defaults is
    // set, apart from the font name and size.
    lxw_format *format(int id)
    {
        const auto it = m_formats.constFind(id);
        if (it != m_formats.constEnd())
            return it.value();
        const CellStyle &s = m_wb.style(id);
        lxw_format *f = workbook_add_format(m_lxw);
        format_set_font_name(f, s.fontName.toUtf8().constData());
        format_set_font_size(f, s.fontSize);
        if (s.bold)
            format_set_bold(f);
        if (s.italic)
            format_set_italic(f);
        if (s.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (s.fontColour != AutoColour)
            format_set_font_color(f, LxwColour(s.fontColour));
        if (s.fill != AutoColour) {
            // A background colour shows as the cell's fill only together with a pattern; solid
            // makes it cover the whole cell.
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, LxwColour(s.fill));
        }
        // Pairs each edge with its two setters so that one loop serves all four. The edges are
        // references into the style, which stays put in the workbook during the call.
        const struct
        {
            const BorderEdge &edge;
            void (*style)(lxw_format *, uint8_t);
            void (*colour)(lxw_format *, lxw_color_t);
        } edges[] = {
            {s.left, format_set_left, format_set_left_color},
            {s.right, format_set_right, format_set_right_color},
            {s.top, format_set_top, format_set_top_color},
            {s.bottom, format_set_bottom, format_set_bottom_color},
        };
        for (const auto &e : edges) {
            if (e.edge.style == BorderStyle::None)
                continue;
            // The enum's number is passed on as it is, so BorderStyle must keep libxlsxwriter's
            // numbering, where thin is 1 and thick is 5.
            e.style(f, uint8_t(e.edge.style));
            if (e.edge.colour != AutoColour)
                e.colour(f, LxwColour(e.edge.colour));
        }
        if (s.hAlign != HAlign::General)
            format_set_align(f, LxwAlign(s.hAlign));
        // This does not undo the horizontal setting above: format_set_align tells the two kinds
        // apart by value and stores them separately.
        if (s.vAlign != VAlign::Bottom)
            format_set_align(f, LxwVAlign(s.vAlign));
        if (s.wrap)
            format_set_text_wrap(f);
        // The cap must come before the cast, as a uint8_t would turn an indent of 300 into 44.
        if (s.indent > 0)
            format_set_indent(f, uint8_t(std::min(s.indent, 250)));
        // General is what a new format has anyway, so it is left unset, however it is spelled in
        // upper and lower case.
        if (!s.numberFormat.isEmpty() &&
            s.numberFormat.compare(QLatin1String("General"), Qt::CaseInsensitive) != 0)
            format_set_num_format(f, s.numberFormat.toUtf8().constData());
        // Cells are locked by default, so only the exception is written. It takes effect once the
        // sheet itself is protected.
        if (!s.locked)
            format_set_unlocked(f);
        m_formats.insert(id, f);
        return f;
    }

    static QString Failed(const Sheet &sheet, const QString &what, lxw_error err)
    {
        return QStringLiteral("sheet \"%1\": %2 (%3)")
            .arg(sheet.name(), what, QString::fromUtf8(lxw_strerror(err)));
    }

    // Writes one sheet and returns an empty string, or a message naming the sheet and the spot
    // that failed.
    QString writeSheet(const Sheet &sheet, bool active)
    {
        // Gives null for a name the format does not allow, such as one already taken or longer
        // than 31 characters.
        lxw_worksheet *ws = workbook_add_worksheet(m_lxw, sheet.name().toUtf8().constData());
        if (!ws)
            return QStringLiteral("the sheet name \"%1\" cannot be written").arg(sheet.name());
        // The active sheet is not hidden even if the model marks it so, because a workbook has to
        // open on a visible sheet.
        if (active)
            worksheet_activate(ws);
        else if (sheet.hidden())
            worksheet_hide(ws);

        // Heights are floating-point numbers, so a tiny difference counts as equal and the default
        // stays unwritten.
        if (std::fabs(sheet.defaultRowHeight() - LXW_DEF_ROW_HEIGHT) > 1e-9)
            worksheet_set_default_row(ws, sheet.defaultRowHeight(), LXW_FALSE);

        // Columns, runs of equal ones together.
        const auto &cols = sheet.columns();
        for (auto it = cols.begin(); it != cols.end();) {
            const int first = it->first;
            const ColumnInfo info = it->second;
            int last = first;
            auto next = std::next(it);
            // A run ends at a gap in the numbering or at the first difference. Columns 3, 4 and 5
            // with equal settings become one call for 2 to 4, while 3 and 5 without 4 take two
            // calls.
            while (next != cols.end() && next->first == last + 1 &&
                   next->second.width == info.width && next->second.hidden == info.hidden &&
                   next->second.style == info.style) {
                last = next->first;
                ++next;
            }
            lxw_row_col_options opt{};
            opt.hidden = info.hidden ? 1 : 0;
            // A width of 0 or less means the column has none of its own.
            const double width = info.width > 0 ? info.width : sheet.defaultColumnWidth();
            const lxw_error err =
                worksheet_set_column_opt(ws, lxw_col_t(first - 1), lxw_col_t(last - 1), width,
                                         info.style ? format(info.style) : nullptr, &opt);
            if (err != LXW_NO_ERROR)
                return Failed(sheet, QStringLiteral("column %1").arg(ColumnName(first)), err);
            it = next;
        }
        if (std::fabs(sheet.defaultColumnWidth() - LXW_DEF_COL_WIDTH) > 1e-9) {
            // The file format keeps no default width we can set here: the
            // used columns without a width of their own get it.
            if (const auto used = sheet.usedRange()) {
                // Columns found in cols got their width in the loop above, and a second call here
                // would wipe out their style and hidden flag.
                for (int c = 1; c <= used->right; ++c)
                    if (!cols.count(c))
                        worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1),
                                             sheet.defaultColumnWidth(), nullptr);
            }
        }

        for (const auto &[row, info] : sheet.rows()) {
            lxw_row_col_options opt{};
            opt.hidden = info.hidden ? 1 : 0;
            // As with columns, a height that is not positive stands for the sheet's default.
            const double h = info.height > 0 ? info.height : sheet.defaultRowHeight();
            const lxw_error err = worksheet_set_row_opt(
                ws, lxw_row_t(row - 1), h, info.style ? format(info.style) : nullptr, &opt);
            if (err != LXW_NO_ERROR)
                return Failed(sheet, QStringLiteral("row %1").arg(row), err);
        }

        // Merges first: libxlsxwriter fills a merged range with blanks, and
        // the cells written after it then keep their own values and styles.
        for (const CellRange &m : sheet.merges()) {
            // libxlsxwriter refuses to merge a single cell, and that error would fail the whole
            // workbook, so such a range is skipped.
            if (!m.isValid() || (m.rows() == 1 && m.cols() == 1))
                continue;
            // The top left cell lends its style to the whole range; if the model has no such cell,
            // style 0 is used.
            const Cell *tl = sheet.cell(m.top, m.left);
            const lxw_error err = worksheet_merge_range(
                ws, lxw_row_t(m.top - 1), lxw_col_t(m.left - 1), lxw_row_t(m.bottom - 1),
                lxw_col_t(m.right - 1), "", format(tl ? tl->style : 0));
            if (err != LXW_NO_ERROR)
                return Failed(sheet, QStringLiteral("merge %1").arg(RangeName(m)), err);
        }

        for (const auto &[key, cell] : sheet.cells()) {
            // The key is row, then column: cell B3 has the key (3, 2) and is written at row 2,
            // column 1.
            const lxw_row_t r = lxw_row_t(key.first - 1);
            const lxw_col_t c = lxw_col_t(key.second - 1);
            lxw_format *f = format(cell.style);
            lxw_error err = LXW_NO_ERROR;
            if (const double *d = std::get_if<double>(&cell.value)) {
                // A cell in the file cannot hold infinity or NaN as a number, so the write stops
                // here with the cell's name.
                if (!std::isfinite(*d))
                    return QStringLiteral("sheet \"%1\", cell %2: %3 is not a finite number")
                        .arg(sheet.name(), CellName(key.first, key.second))
                        .arg(*d);
                err = worksheet_write_number(ws, r, c, *d, f);
            } else if (const QString *t = std::get_if<QString>(&cell.value)) {
                // Tested ahead of the call, so that the message can give the limit and the cell.
                if (t->size() > MaxTextLength)
                    return QStringLiteral("sheet \"%1\", cell %2: the text is longer than %3 "
                                          "characters")
                        .arg(sheet.name(), CellName(key.first, key.second))
                        .arg(MaxTextLength);
                err = worksheet_write_string(ws, r, c, t->toUtf8().constData(), f);
            } else {
                // A value that is neither number nor text leaves a blank cell, which still carries
                // its style.
                err = worksheet_write_blank(ws, r, c, f);
            }
            if (err != LXW_NO_ERROR)
                return Failed(sheet, QStringLiteral("cell %1").arg(CellName(key.first, key.second)),
                              err);
        }

        return writePageSetup(sheet, ws);
    }

    // Writes paper, margins, header and footer, scaling, print ranges, page breaks and protection,
    // with the same convention for the returned string as writeSheet.
    QString writePageSetup(const Sheet &sheet, lxw_worksheet *ws)
    {
        const PageSetup &p = sheet.pageSetup();
        if (p.orientation == Orientation::Landscape)
            worksheet_set_landscape(ws);
        // The size goes into a uint8_t, where 257 would wrap round to 1; a number outside 1 to 255
        // leaves the printer's default paper.
        if (p.paperSize > 0 && p.paperSize < 256)
            worksheet_set_paper(ws, uint8_t(p.paperSize));
        worksheet_set_margins(ws, p.marginLeft, p.marginRight, p.marginTop, p.marginBottom);
        for (const auto &[text, margin, isHeader] : {std::tuple{p.header, p.marginHeader, true},
                                                     std::tuple{p.footer, p.marginFooter, false}}) {
            // An empty header only carries its margin.
            if (text.isEmpty() && std::fabs(margin - 0.3) < 1e-9)
                continue;
            if (text.size() > MaxHeaderLength)
                return QStringLiteral("sheet \"%1\": the %2 is longer than %3 characters")
                    .arg(sheet.name(),
                         isHeader ? QStringLiteral("header") : QStringLiteral("footer"))
                    .arg(MaxHeaderLength);
            lxw_header_footer_options opt{};
            // A margin of 0 or less is replaced by the default.
            opt.margin = margin > 0 ? margin : 0.3;
            const QByteArray utf8 = text.toUtf8();
            const lxw_error err = isHeader ? worksheet_set_header_opt(ws, utf8.constData(), &opt)
                                           : worksheet_set_footer_opt(ws, utf8.constData(), &opt);
            if (err != LXW_NO_ERROR)
                return Failed(sheet, isHeader ? QStringLiteral("header") : QStringLiteral("footer"),
                              err);
        }
        // Fitting to pages and a fixed scale exclude each other, and fitting wins. A count of 0
        // leaves that direction free: width 1 with height 0 prints one page wide and as many tall
        // as needed.
        if (p.fitToPage)
            worksheet_fit_to_pages(ws, uint16_t(std::clamp(p.fitWidth, 0, 32767)),
                                   uint16_t(std::clamp(p.fitHeight, 0, 32767)));
        else if (p.scale != 100)
            worksheet_set_print_scale(ws, uint16_t(std::clamp(p.scale, 10, 400)));
        if (p.centerHorizontally)
            worksheet_center_horizontally(ws);
        if (p.centerVertically)
            worksheet_center_vertically(ws);
        if (p.printGridLines)
            worksheet_gridlines(ws, LXW_SHOW_PRINT_GRIDLINES);
        if (p.printArea && p.printArea->isValid()) {
            const CellRange &a = *p.printArea;
            worksheet_print_area(ws, lxw_row_t(a.top - 1), lxw_col_t(a.left - 1),
                                 lxw_row_t(a.bottom - 1), lxw_col_t(a.right - 1));
        }
        // Both ends must be set and in order; rows 1 to 2 are passed as 0 to 1.
        if (p.repeatFirstRow > 0 && p.repeatLastRow >= p.repeatFirstRow)
            worksheet_repeat_rows(ws, lxw_row_t(p.repeatFirstRow - 1),
                                  lxw_row_t(p.repeatLastRow - 1));

        if (!sheet.rowBreaks().empty()) {
            if (sheet.rowBreaks().size() > size_t(kMostPageBreaks))
                return QStringLiteral("sheet \"%1\" has %2 page breaks; a sheet holds at most %3")
                    .arg(sheet.name())
                    .arg(sheet.rowBreaks().size())
                    .arg(kMostPageBreaks);
            // The file counts a break by the rows above it.
            std::vector<lxw_row_t> breaks;
            // A break before row 11 has ten rows above it and is stored as 10. Breaks have to lie
            // before row 2 or later, since row 1 would give 0, the value that ends the list.
            for (int before : sheet.rowBreaks())
                breaks.push_back(lxw_row_t(before - 1));
            // libxlsxwriter is given no length and reads the array up to this 0.
            breaks.push_back(0);
            const lxw_error err = worksheet_set_h_pagebreaks(ws, breaks.data());
            if (err != LXW_NO_ERROR)
                return Failed(sheet, QStringLiteral("page breaks"), err);
        }

        const SheetProtection &prot = sheet.protection();
        if (prot.enabled) {
            // Only the short legacy hash has a field to go into. Writing the sheet without the
            // newer hash would silently drop its password, so the user is told instead. With both
            // hashes present the legacy one is written.
            if (!prot.hashValue.isEmpty() && prot.legacyHash.isEmpty())
                return QStringLiteral("sheet \"%1\" is protected by a %2 hash, which cannot be "
                                      "written back; unprotect it first")
                    .arg(sheet.name(), prot.algorithm);
            // libxlsxwriter's flags name what stays editable.
            lxw_protection opt{};
            // The model says what is protected and the option says what may be edited, so each
            // flag is inverted.
            opt.objects = prot.objects ? 0 : 1;
            opt.scenarios = prot.scenarios ? 0 : 1;
            worksheet_protect(ws, nullptr, &opt);
            // libxlsxwriter hashes a password it is given; the model holds
            // the hash alone, so it goes into the field the hash is kept in.
            const QByteArray hash = prot.legacyHash.toUpper().toLatin1().left(4);
            // Clearing the field first leaves zero bytes after the copied digits, which end the
            // string.
            std::memset(ws->protection.hash, 0, sizeof ws->protection.hash);
            std::memcpy(ws->protection.hash, hash.constData(), size_t(hash.size()));
        }
        return QString();
    }

    const Workbook &m_wb;
    QByteArray m_tmp;
    // Null when creation failed and again after write() has closed the workbook; the destructor
    // goes by this.
    lxw_workbook *m_lxw = nullptr;
    // Formats by style id, borrowed from m_lxw and therefore not to be used once it is closed.
    QHash<int, lxw_format *> m_formats;
};

} // namespace

Result<QByteArray> XlsxBytes(const Workbook &workbook)
{
    using R = Result<QByteArray>;
    // An .xlsx workbook must have a sheet, so an empty one is refused before any file is made.
    if (workbook.sheetCount() == 0)
        return R::Fail(IoError::WriteFailed, QStringLiteral("a workbook needs at least one sheet"));
    // Held while in use, so that a start after a kill removes it (and no
    // other start does before).
    ScratchFolder dir;
    if (!dir.isValid())
        return R::Fail(
            IoError::WriteFailed,
            QStringLiteral("no temporary folder for the workbook: %1").arg(dir.errorString()),
            IoCause::InputOutput, dir.path());
    const QString file = dir.filePath(QStringLiteral("book.xlsx"));
    QString why;
    {
        // The inner scope ends the Writer, and with it the workbook of a failed write, before the
        // result is examined and the folder goes.
        Writer w(workbook, file);
        why = w.write();
    }
    if (!why.isEmpty())
        return R::Fail(IoError::WriteFailed,
                       QStringLiteral("The workbook cannot be written: %1").arg(why),
                       IoCause::InputOutput, file);
    auto bytes = ReadFileBytesAtMost(file, ReadKind::WrittenWorkbook, 1);
    if (!bytes)
        return R::Fail(IoError::WriteFailed, bytes.message(), bytes.cause(), file);
    return R::Of(*bytes);
}

// The new contents are complete in memory before path is touched, so a workbook that cannot be
// built leaves the existing file as it was.
IoStatus WriteXlsx(const Workbook &workbook, const QString &path)
{
    const auto bytes = XlsxBytes(workbook);
    if (!bytes)
        return bytes.status;
    return ReplaceFile(path, *bytes);
}

} // namespace kv::xl
