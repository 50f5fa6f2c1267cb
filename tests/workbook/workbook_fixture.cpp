/*
 * Builds the inputs that workbook tests share: one filled model workbook, and zip packages put
 * together from text. HandMadeXlsx gathers named parts in a map and hands them to MakeZip, which
 * writes the archive through a temporary file and returns its bytes. ZipParts goes the other way,
 * so a test can unpack a package, change one part and pack it again. libzip reads the buffers it
 * is given in place, so both zip functions keep them alive until the archive is closed or
 * discarded. Nothing is kept from one call to the next.
 */
#include "workbook_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <zip.h>

namespace kv::xl::test {

Workbook SampleWorkbook()
{
    CellStyle base;
    base.fontName = QStringLiteral("Arial");
    base.fontSize = 10;
    Workbook wb(base);
    // A fresh workbook takes any two names; a test that reads a sheet of
    // them would fail on its own.
    static_cast<void>(wb.addSheet(QStringLiteral("Sheet1")));
    static_cast<void>(wb.addSheet(QStringLiteral("Sheet2")));
    // Both sheets are added before a reference to one is taken, so this reference does not depend
    // on what adding a sheet does to those already there.
    Sheet &s = wb.sheet(0);

    CellStyle title = base;
    title.fontSize = 14;
    title.bold = true;
    title.italic = true;
    title.underline = true;
    title.fontColour = Rgb(0x1F, 0x49, 0x7D);
    title.hAlign = HAlign::Center;
    title.vAlign = VAlign::Center;
    CellStyle boxed = base;
    // The four sides differ in line style, and two of them in colour, so a side that is swapped or
    // lost on the way through a file shows up.
    boxed.left = {BorderStyle::Thin, AutoColour};
    boxed.right = {BorderStyle::Medium, Rgb(255, 0, 0)};
    boxed.top = {BorderStyle::Double, AutoColour};
    boxed.bottom = {BorderStyle::Dashed, Rgb(0, 0, 255)};
    boxed.fill = Rgb(0xDD, 0xEE, 0xFF);
    boxed.numberFormat = QStringLiteral("#,##0.00");
    boxed.hAlign = HAlign::Right;
    CellStyle wrapped = base;
    wrapped.wrap = true;
    wrapped.vAlign = VAlign::Top;
    wrapped.hAlign = HAlign::Left; // an indent needs a side to count from
    wrapped.indent = 2;
    wrapped.locked = false;

    s.setCell(1, 1, {QStringLiteral("Project Manager : "), wb.addStyle(base)});
    // The text holds markup signs, which XML must escape, and letters outside ASCII, which need
    // the right encoding to come back unchanged.
    s.setCell(3, 1, {QStringLiteral("RESULTS Νο < 1 > °C m² m³"), wb.addStyle(title)});
    // The range is top, left, bottom, right: A3:C3, with the title in its top left cell.
    s.addMerge({3, 1, 3, 3});
    s.setCell(5, 2, {1234.5, wb.addStyle(boxed)});
    s.setCell(6, 2, {-0.125, wb.addStyle(boxed)});
    s.setStyle(7, 2, wb.addStyle(boxed)); // a style, no value
    s.setCell(8, 1, {QStringLiteral("a long text that wraps in its cell"), wb.addStyle(wrapped)});
    // A number this small is usually written with an exponent. The style index 0 is given
    // directly, without addStyle.
    s.setCell(9, 3, {1e-7, 0});
    s.setColumnWidth(1, 40);
    s.setColumnWidth(2, 14.5);
    s.setColumnWidth(3, 9);
    s.setRowHeight(1, 15.75);
    s.setRowHeight(3, 24);
    s.setRowHeight(8, 36);
    s.addRowBreak(5);
    s.addRowBreak(9);
    PageSetup &p = s.pageSetup();
    p.orientation = Orientation::Landscape;
    p.paperSize = 9;
    p.marginLeft = 0.5;
    p.marginRight = 0.4;
    p.marginTop = 0.6;
    p.marginBottom = 0.7;
    p.marginHeader = 0.2;
    p.marginFooter = 0.25;
    p.fitToPage = true;
    // One page wide and, with a height of 0, as many pages tall as the rows need.
    p.fitWidth = 1;
    p.fitHeight = 0;
    p.centerHorizontally = true;
    // A1:C9, which just takes in the cells set above, the last of them at row 9, column 3.
    p.printArea = CellRange{1, 1, 9, 3};
    p.repeatFirstRow = 1;
    p.repeatLastRow = 2;
    p.footer = QStringLiteral("&CPage &P of &N");
    SheetProtection &prot = s.protection();
    prot.enabled = true;
    prot.legacyHash = QStringLiteral("83AF");
    prot.objects = true;
    prot.scenarios = true;

    Sheet &t = wb.sheet(1);
    t.setCell(1, 1, {QStringLiteral("second"), 0});
    t.setDefaultRowHeight(12.75);
    wb.setActiveSheet(0);
    return wb;
}

QMap<QString, QByteArray> ZipParts(const QByteArray &bytes)
{
    QMap<QString, QByteArray> out;
    zip_error_t err;
    zip_error_init(&err);
    // The 0 tells libzip not to free the buffer. It reads from `bytes` in place, so `bytes` has to
    // outlive the archive, as it does here.
    zip_source_t *src =
        zip_source_buffer_create(bytes.constData(), zip_uint64_t(bytes.size()), 0, &err);
    zip_t *z = src ? zip_open_from_source(src, ZIP_RDONLY, &err) : nullptr;
    zip_error_fini(&err);
    // A source belongs to the caller until an archive has been opened from it. After a failed open
    // it must be freed here; after a good one the archive frees it.
    if (!z) {
        if (src)
            zip_source_free(src);
        return out;
    }
    const zip_int64_t n = zip_get_num_entries(z, 0);
    // Entries are taken by index, so two of the same name are both read, and the later one
    // replaces the earlier in the map.
    for (zip_int64_t i = 0; i < n; ++i) {
        const char *name = zip_get_name(z, zip_uint64_t(i), 0);
        zip_file_t *f = zip_fopen_index(z, zip_uint64_t(i), 0);
        QByteArray data;
        char buf[8192];
        zip_int64_t k;
        // zip_fread gives 0 at the end and -1 on failure, and both end the loop. An entry that
        // cannot be opened is listed with no bytes, one that fails midway with the bytes read so
        // far.
        while (f && (k = zip_fread(f, buf, sizeof buf)) > 0)
            data.append(buf, qsizetype(k));
        if (f)
            zip_fclose(f);
        out.insert(QString::fromUtf8(name), data);
    }
    // Closes the archive without writing anything and releases the source with it.
    zip_discard(z);
    return out;
}

QByteArray MakeZip(const QMap<QString, QByteArray> &parts)
{
    // The directory and the archive in it are deleted when this goes out of scope, so the bytes
    // are read back before the return. The map is walked in key order, which fixes the order of
    // the entries.
    QTemporaryDir dir;
    const QByteArray path = (dir.path() + QStringLiteral("/a.zip")).toUtf8();
    int errorp = 0;
    zip_t *z = zip_open(path.constData(), ZIP_CREATE | ZIP_TRUNCATE, &errorp);
    if (!z)
        return {};
    // The vector may move its elements as it grows, but the characters of a QByteArray stay where
    // they are, so the pointers given to libzip hold.
    std::vector<QByteArray> keep; // the sources read from these until zip_close
    for (auto it = parts.begin(); it != parts.end(); ++it) {
        keep.push_back(it.value());
        zip_source_t *s =
            zip_source_buffer(z, keep.back().constData(), zip_uint64_t(keep.back().size()), 0);
        zip_file_add(z, it.key().toUtf8().constData(), s, ZIP_FL_OVERWRITE);
    }
    // Only here does libzip read the sources and write the file, so it must come before the file
    // is opened and while `keep` is alive.
    zip_close(z);
    QFile f(QString::fromUtf8(path));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray HandMadeXlsx(const QByteArray &sheetXml, const QByteArray &sharedStrings,
                        const QByteArray &styles, const QByteArray &workbookXml)
{
    // The sheet's XML is given without its worksheet element, which is added below; the other
    // arguments are whole parts. A workbook part of the caller's own reaches the sheet by the
    // relationship id rId1.
    QMap<QString, QByteArray> parts;
    parts[QStringLiteral("[Content_Types].xml")] =
        "<?xml version=\"1.0\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>";
    parts[QStringLiteral("_rels/.rels")] =
        "<?xml version=\"1.0\"?><Relationships "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" "
        "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
        "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships "
                      "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" "
                      "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                      "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/>";
    // An empty argument means no such part: neither the part nor its relationship is written. The
    // ids are fixed, so leaving one out does not renumber the other.
    if (!sharedStrings.isEmpty()) {
        rels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/sharedStrings\" Target=\"sharedStrings.xml\"/>";
        parts[QStringLiteral("xl/sharedStrings.xml")] = sharedStrings;
    }
    if (!styles.isEmpty()) {
        rels += "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/"
                "officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>";
        parts[QStringLiteral("xl/styles.xml")] = styles;
    }
    rels += "</Relationships>";
    parts[QStringLiteral("xl/_rels/workbook.xml.rels")] = rels;
    parts[QStringLiteral("xl/workbook.xml")] =
        workbookXml.isEmpty()
            ? QByteArray("<?xml version=\"1.0\"?><workbook "
                         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
                         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                         "relationships\"><sheets><sheet name=\"Data\" sheetId=\"1\" "
                         "r:id=\"rId1\"/></sheets></workbook>")
            : workbookXml;
    parts[QStringLiteral("xl/worksheets/sheet1.xml")] =
        "<?xml version=\"1.0\"?><worksheet "
        "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">" +
        sheetXml + "</worksheet>";
    return MakeZip(parts);
}

QByteArray Repeated(const char *pattern, int count)
{
    QByteArray out;
    const QByteArray p(pattern);
    // Each round replaces in a fresh copy, as replace changes the array it is called on. Every %1
    // in the pattern is filled: "A%1:B%1" twice gives "A1:B1A2:B2". A count of 0 gives an empty
    // array.
    for (int i = 1; i <= count; ++i)
        out += QByteArray(p).replace("%1", QByteArray::number(i));
    return out;
}

} // namespace kv::xl::test
