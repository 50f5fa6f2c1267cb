/* The least a program writing a report's workbook has to do: a minimal
 * libxlsxwriter program that reads a list of cells and writes them as an
 * .xlsx file, with their styles, the sheets' columns, rows, merges, page
 * breaks, page setup and protection. report_vs_xlsxwriter times it against
 * kv-report over the cells kv-report wrote.
 *
 *   xlsx_cells_writer CELLS.txt OUT.xlsx
 *
 * Without arguments it prints its usage and ends: the start of its process
 * alone. The list has one item a line, its fields parted by tabs (texts
 * escaped as \t, \n, \r and \\), rows and columns counted from 1:
 *
 *   F font size bold italic underline colour fill
 *     left leftColour right rightColour top topColour bottom bottomColour
 *     halign valign wrap indent locked numberFormat    a style, numbered from 0
 *   S name hidden                                      a new sheet
 *   D defaultRowHeight
 *   C first last width hidden style                    columns
 *   R row height hidden style                          a row
 *   M top left bottom right                            a merge
 *   B row                                              a page break before the row
 *   P landscape paper left right top bottom header footer scale fit fitWidth
 *     fitHeight centreH centreV grid areaTop areaLeft areaBottom areaRight
 *     repeatFirst repeatLast headerText footerText     the page setup
 *   X                                                  the sheet protected
 *   N row col style number / T row col style text / E row col style
 */

#include <xlsxwriter.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { MaxFields = 32 };

static void unescape(char *s)
{
    char *out = s;
    for (; *s; ++s) {
        if (*s == '\\' && s[1]) {
            ++s;
            *out++ = *s == 't' ? '\t' : *s == 'n' ? '\n' : *s == 'r' ? '\r' : *s;
        } else {
            *out++ = *s;
        }
    }
    *out = '\0';
}

static int split(char *line, char **fields)
{
    int n = 0;
    line[strcspn(line, "\n")] = '\0';
    fields[n++] = line;
    for (char *p = line; *p && n < MaxFields; ++p)
        if (*p == '\t') {
            *p = '\0';
            fields[n++] = p + 1;
        }
    for (int i = 0; i < n; ++i)
        unescape(fields[i]);
    return n;
}

static int number(const char *s)
{
    return atoi(s);
}

static lxw_format *makeFormat(lxw_workbook *book, char **f)
{
    lxw_format *format = workbook_add_format(book);
    static const uint8_t vertical[] = {LXW_ALIGN_VERTICAL_BOTTOM, LXW_ALIGN_VERTICAL_TOP,
                                       LXW_ALIGN_VERTICAL_CENTER, LXW_ALIGN_VERTICAL_JUSTIFY,
                                       LXW_ALIGN_VERTICAL_DISTRIBUTED};
    format_set_font_name(format, f[1]);
    format_set_font_size(format, strtod(f[2], NULL));
    if (number(f[3]))
        format_set_bold(format);
    if (number(f[4]))
        format_set_italic(format);
    if (number(f[5]))
        format_set_underline(format, LXW_UNDERLINE_SINGLE);
    const unsigned long colour = strtoul(f[6], NULL, 16), fill = strtoul(f[7], NULL, 16);
    if (colour)
        format_set_font_color(format, (lxw_color_t)(colour & 0xFFFFFF));
    if (fill) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, (lxw_color_t)(fill & 0xFFFFFF));
    }
    format_set_left(format, (uint8_t)number(f[8]));
    format_set_right(format, (uint8_t)number(f[10]));
    format_set_top(format, (uint8_t)number(f[12]));
    format_set_bottom(format, (uint8_t)number(f[14]));
    if (strtoul(f[9], NULL, 16))
        format_set_left_color(format, (lxw_color_t)(strtoul(f[9], NULL, 16) & 0xFFFFFF));
    if (strtoul(f[11], NULL, 16))
        format_set_right_color(format, (lxw_color_t)(strtoul(f[11], NULL, 16) & 0xFFFFFF));
    if (strtoul(f[13], NULL, 16))
        format_set_top_color(format, (lxw_color_t)(strtoul(f[13], NULL, 16) & 0xFFFFFF));
    if (strtoul(f[15], NULL, 16))
        format_set_bottom_color(format, (lxw_color_t)(strtoul(f[15], NULL, 16) & 0xFFFFFF));
    if (number(f[16]))
        format_set_align(format, (uint8_t)number(f[16]));
    const int v = number(f[17]);
    if (v > 0 && v < 5)
        format_set_align(format, vertical[v]);
    if (number(f[18]))
        format_set_text_wrap(format);
    if (number(f[19]))
        format_set_indent(format, (uint8_t)number(f[19]));
    if (!number(f[20]))
        format_set_unlocked(format);
    if (f[21][0])
        format_set_num_format(format, f[21]);
    return format;
}

static void pageSetup(lxw_worksheet *sheet, char **f)
{
    if (number(f[1]))
        worksheet_set_landscape(sheet);
    worksheet_set_paper(sheet, (uint8_t)number(f[2]));
    worksheet_set_margins(sheet, strtod(f[3], NULL), strtod(f[4], NULL), strtod(f[5], NULL),
                          strtod(f[6], NULL));
    lxw_header_footer_options header, footer;
    memset(&header, 0, sizeof header);
    memset(&footer, 0, sizeof footer);
    header.margin = strtod(f[7], NULL);
    footer.margin = strtod(f[8], NULL);
    worksheet_set_header_opt(sheet, f[22], &header);
    worksheet_set_footer_opt(sheet, f[23], &footer);
    if (number(f[10]))
        worksheet_fit_to_pages(sheet, (uint16_t)number(f[11]), (uint16_t)number(f[12]));
    else
        worksheet_set_print_scale(sheet, (uint16_t)number(f[9]));
    if (number(f[13]))
        worksheet_center_horizontally(sheet);
    if (number(f[14]))
        worksheet_center_vertically(sheet);
    if (number(f[15]))
        worksheet_gridlines(sheet, LXW_SHOW_PRINT_GRIDLINES);
    if (number(f[16]))
        worksheet_print_area(sheet, number(f[16]) - 1, (lxw_col_t)(number(f[17]) - 1),
                             number(f[18]) - 1, (lxw_col_t)(number(f[19]) - 1));
    if (number(f[20]))
        worksheet_repeat_rows(sheet, number(f[20]) - 1, number(f[21]) - 1);
}

int main(int argc, char **argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: xlsx_cells_writer CELLS.txt OUT.xlsx\n");
        return 2;
    }
    FILE *in = fopen(argv[1], "r");
    if (!in) {
        perror(argv[1]);
        return 1;
    }
    lxw_workbook *book = workbook_new(argv[2]);
    lxw_worksheet *sheet = NULL;
    lxw_format **formats = NULL;
    size_t formatCount = 0, formatRoom = 0;
    lxw_row_t *breaks = NULL;
    size_t breakCount = 0, breakRoom = 0;
    char *line = NULL;
    size_t room = 0;
    char *f[MaxFields];
#define FORMAT(i) (number(i) > 0 && (size_t)number(i) < formatCount ? formats[number(i)] : NULL)
#define ROW(i) ((lxw_row_t)(number(i) - 1))
#define COL(i) ((lxw_col_t)(number(i) - 1))
    while (getline(&line, &room, in) > 0) {
        const int n = split(line, f);
        const char kind = f[0][0];
        if (kind == 'F' && n >= 22) {
            if (formatCount == formatRoom) {
                formatRoom = formatRoom ? formatRoom * 2 : 64;
                formats = realloc(formats, formatRoom * sizeof *formats);
            }
            formats[formatCount++] = makeFormat(book, f);
            continue;
        }
        if (kind == 'S' && n >= 3) {
            if (sheet && breakCount) {
                breaks[breakCount] = 0;
                worksheet_set_h_pagebreaks(sheet, breaks);
                breakCount = 0;
            }
            sheet = workbook_add_worksheet(book, f[1]);
            if (number(f[2]))
                worksheet_hide(sheet);
            continue;
        }
        if (!sheet)
            continue;
        switch (kind) {
        case 'D':
            worksheet_set_default_row(sheet, strtod(f[1], NULL), LXW_FALSE);
            break;
        case 'C': {
            lxw_row_col_options options = {(uint8_t)number(f[4]), 0, 0};
            worksheet_set_column_opt(sheet, COL(f[1]), COL(f[2]), strtod(f[3], NULL), FORMAT(f[5]),
                                     &options);
            break;
        }
        case 'R': {
            lxw_row_col_options options = {(uint8_t)number(f[3]), 0, 0};
            worksheet_set_row_opt(sheet, ROW(f[1]), strtod(f[2], NULL), FORMAT(f[4]), &options);
            break;
        }
        case 'M':
            worksheet_merge_range(sheet, ROW(f[1]), COL(f[2]), ROW(f[3]), COL(f[4]), "", NULL);
            break;
        case 'B':
            if (breakCount + 1 >= breakRoom) {
                breakRoom = breakRoom ? breakRoom * 2 : 64;
                breaks = realloc(breaks, breakRoom * sizeof *breaks);
            }
            breaks[breakCount++] = ROW(f[1]);
            break;
        case 'P':
            if (n >= 24)
                pageSetup(sheet, f);
            break;
        case 'X':
            worksheet_protect(sheet, NULL, NULL);
            break;
        case 'N':
            worksheet_write_number(sheet, ROW(f[1]), COL(f[2]), strtod(f[4], NULL), FORMAT(f[3]));
            break;
        case 'T':
            worksheet_write_string(sheet, ROW(f[1]), COL(f[2]), f[4], FORMAT(f[3]));
            break;
        case 'E':
            worksheet_write_blank(sheet, ROW(f[1]), COL(f[2]), FORMAT(f[3]));
            break;
        }
    }
    if (sheet && breakCount) {
        breaks[breakCount] = 0;
        worksheet_set_h_pagebreaks(sheet, breaks);
    }
    fclose(in);
    free(line);
    const lxw_error error = workbook_close(book);
    free(formats);
    free(breaks);
    if (error != LXW_NO_ERROR) {
        fprintf(stderr, "xlsx_cells_writer: %s\n", lxw_strerror(error));
        return 1;
    }
    return 0;
}
