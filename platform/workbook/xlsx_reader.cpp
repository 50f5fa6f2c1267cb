/*
 * Turns the bytes of an .xlsx archive into a Workbook. ReadXlsx loads the file under a size bound
 * and passes its bytes to ReadXlsxBytes, which sorts out what is no zip archive by its first bytes
 * and leaves the rest to ReadWorkbook. That one follows the relationships from the package to the
 * workbook part and on to the theme, styles, shared strings and sheets. The order matters: styles
 * and strings come before the sheets, whose cells refer to them by number through the Context.
 * Failures inside travel as ReadError and become a Result only in ReadXlsxBytes.
 */
#include "platform/workbook/xlsx_reader.h"

#include "platform/workbook/xlsx_reader_parts.h"

#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <algorithm>
#include <new>
#include <optional>
#include <utility>
#include <vector>

namespace kv::xl {

using namespace xlsx;

namespace {

// "Sheet1!$A$1:$C$52" or "'My sheet'!A1:C52,..." -> the first area.
std::optional<CellRange> AreaOf(const QString &ref)
{
    for (const QString &piece : ref.split(u',')) {
        const qsizetype bang = piece.lastIndexOf(u'!');
        // Without a "!" the index is -1, so mid(0) takes the whole piece.
        const QString area = piece.mid(bang + 1).trimmed();
        if (const auto r = ParseRangeName(area))
            return r;
    }
    return std::nullopt;
}

// "Sheet1!$1:$6" (possibly beside a column range) -> rows 1 to 6.
std::optional<std::pair<int, int>> RowsOf(const QString &ref)
{
    // Anchored at both ends, so a column range like "$A:$B" does not match. A comma inside a sheet
    // name does no harm: "'a,b'!$1:$6" splits into "'a", which fails here, and "b'!$1:$6", which
    // gives rows 1 to 6.
    static const QRegularExpression re(QStringLiteral("^\\$?(\\d+):\\$?(\\d+)$"));
    for (const QString &piece : ref.split(u',')) {
        const qsizetype bang = piece.lastIndexOf(u'!');
        const auto m = re.match(piece.mid(bang + 1).trimmed());
        if (m.hasMatch()) {
            const int a = m.captured(1).toInt();
            const int b = m.captured(2).toInt();
            // toInt gives 0 for a number too large for an int, which these bounds turn away as
            // well.
            if (a >= 1 && b >= a && b <= MaxRows)
                return std::make_pair(a, b);
        }
    }
    return std::nullopt;
}

Workbook ReadWorkbook(Zip &zip)
{
    // The workbook part, through the package's relationships.
    QString bookPart;
    // Types are compared by their ending, as the transitional and the strict form of the format
    // put different addresses before it.
    for (const Rel &r : ReadRels(zip, QString()))
        if (r.type.endsWith(QLatin1String("/officeDocument")))
            bookPart = r.target;
    if (bookPart.isEmpty() && zip.has(QStringLiteral("xl/workbook.xml")))
        bookPart = QStringLiteral("xl/workbook.xml");
    // The second test catches a relationship that points to a part the archive lacks.
    if (bookPart.isEmpty() || !zip.has(bookPart))
        throw ReadError{QStringLiteral("it is no workbook (it has no workbook part)")};

    const QHash<QString, Rel> rels = ReadRels(zip, bookPart);
    QString stylesPart, stringsPart, themePart;
    for (const Rel &r : rels) {
        if (r.type.endsWith(QLatin1String("/styles")))
            stylesPart = r.target;
        else if (r.type.endsWith(QLatin1String("/sharedStrings")))
            stringsPart = r.target;
        else if (r.type.endsWith(QLatin1String("/theme")))
            themePart = r.target;
    }

    struct SheetEntry
    {
        QString name;
        QString part;
        bool hidden;
    };
    std::vector<SheetEntry> entries;
    int activeTab = 0;
    struct Defined
    {
        QString name;
        int sheet;
        QString ref;
    };
    // Gathered now and applied at the end, since the sheets they belong to do not exist yet. A
    // name without localSheetId gets sheet -1 and is passed over there.
    std::vector<Defined> defined;
    {
        XmlPart xml(zip, bookPart);
        const QXmlStreamReader &x = xml.xml;
        while (!xml.atEnd()) {
            xml.next();
            if (!x.isStartElement())
                continue;
            const auto a = x.attributes();
            if (x.name() == u"sheet") {
                if (entries.size() >= size_t(MaxSheets))
                    throw ReadError{QStringLiteral("the workbook has too many sheets")};
                const QString id = RelId(a).toString();
                const auto it = rels.constFind(id);
                if (it == rels.constEnd())
                    throw ReadError{QStringLiteral("the sheet \"%1\" has no part")
                                        .arg(Excerpt(Attr(a, QLatin1String("name"))))};
                if (!it->type.endsWith(QLatin1String("/worksheet")))
                    continue; // a chart sheet or a dialog sheet: nothing to print here
                const QStringView state = Attr(a, QLatin1String("state"));
                entries.push_back({Attr(a, QLatin1String("name")).toString(), it->target,
                                   state == u"hidden" || state == u"veryHidden"});
            } else if (x.name() == u"workbookView") {
                activeTab = Integer(Attr(a, QLatin1String("activeTab")), 0);
            } else if (x.name() == u"definedName") {
                const QString name = Attr(a, QLatin1String("name")).toString();
                const int sheet = Integer(Attr(a, QLatin1String("localSheetId")), -1);
                defined.push_back({name, sheet, xml.text()});
            }
        }
        // The loop also ends on an XML error, because atEnd() is true then; check() throws, so a
        // broken part cannot pass for a short one.
        xml.check();
    }
    // From here on there is at least one sheet, which the clamp of the active sheet below needs.
    if (entries.empty())
        throw ReadError{QStringLiteral("it holds no worksheet")};

    // What the parts still to read unpack to, a part counted for each sheet
    // it serves, before any of them is parsed.
    qint64 planned =
        zip.inflated() + zip.size(themePart) + zip.size(stylesPart) + zip.size(stringsPart);
    // Five sheets sharing one part of 60 MiB plan 300 MiB and are refused, although the archive
    // holds that part once.
    for (const SheetEntry &e : entries)
        planned += zip.size(e.part);
    if (planned > MaxTotalSize)
        throw ReadError{TooLarge()};

    const Theme theme = ReadTheme(zip, themePart);
    const std::vector<CellStyle> xfs = ReadStyles(zip, stylesPart, theme);
    // front() needs at least one style, so ReadStyles must not return an empty list.
    Workbook wb(xfs.front());
    Context ctx;
    for (const CellStyle &s : xfs)
        ctx.styleIds.push_back(wb.addStyle(s));
    ctx.strings = ReadSharedStrings(zip, stringsPart);

    for (const SheetEntry &e : entries) {
        const IoStatus added = wb.addSheet(e.name);
        if (!added)
            throw ReadError{added.message};
        Sheet &sheet = wb.sheet(wb.sheetCount() - 1);
        sheet.setHidden(e.hidden);
        // The one Context goes through all sheets, so its counts limit the workbook and not each
        // sheet.
        ReadSheet(zip, e.part, sheet, ctx);
    }
    for (const Defined &d : defined) {
        if (d.sheet < 0 || d.sheet >= wb.sheetCount())
            continue;
        PageSetup &p = wb.sheet(d.sheet).pageSetup();
        if (d.name == QLatin1String("_xlnm.Print_Area")) {
            p.printArea = AreaOf(d.ref);
        } else if (d.name == QLatin1String("_xlnm.Print_Titles")) {
            // Titles that name columns alone leave the repeated rows as they were.
            if (const auto rows = RowsOf(d.ref)) {
                p.repeatFirstRow = rows->first;
                p.repeatLastRow = rows->second;
            }
        }
    }
    // With three sheets, an activeTab of 7 selects sheet 2 and a negative one sheet 0.
    wb.setActiveSheet(std::clamp(activeTab, 0, wb.sheetCount() - 1));
    return wb;
}

} // namespace

Result<Workbook> ReadXlsxBytes(const QByteArray &bytes, const QString &name, XlsxReadWork *work)
{
    // Cleared first, as the refusals before the archive is open return without going through
    // `done`.
    if (work)
        *work = {};
    using R = Result<Workbook>;
    const auto fail = [&](const QString &why) {
        return R::Fail(IoError::Unreadable,
                       QStringLiteral("%1 cannot be read as a workbook: %2").arg(name, why));
    };
    // Both kinds share the OLE container that starts with these bytes; testing it before "PK"
    // gives them a message of their own.
    if (bytes.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return fail(QStringLiteral("it is an older Excel (.xls) file or an encrypted workbook, "
                                   "which this program does not read"));
    if (!bytes.startsWith("PK"))
        return fail(QStringLiteral("it is not an .xlsx file (no zip archive)"));
    Zip zip(bytes);
    if (!zip.isOpen())
        return fail(QStringLiteral("the zip archive is damaged (%1)").arg(zip.error()));
    // Runs after ReadWorkbook has returned or thrown, when each XmlPart is gone and has added its
    // characters to the counts. The archive is declared outside the try block so that the handlers
    // can still ask it.
    const auto done = [&](R result) {
        if (work)
            *work = {zip.inflated(), zip.parsed()};
        return result;
    };
    try {
        return done(R::Of(ReadWorkbook(zip)));
    } catch (const ReadError &e) {
        return done(fail(e.why));
    } catch (const std::bad_alloc &) {
        return done(fail(QStringLiteral("it is too large")));
    }
}

Result<Workbook> ReadXlsx(const QString &path)
{
    using R = Result<Workbook>;
    // The size is the one of the file opened, taken before a byte is read.
    const Result<FileReader> file = FileReader::Open(path, ReadKind::Workbook);
    // Open reports a file past the bound as Damaged; it becomes Unreadable here, with the size
    // asked of the file system and the bound as 256 MiB.
    if (file.error() == IoError::Damaged)
        return R::Fail(IoError::Unreadable,
                       QStringLiteral("%1 cannot be read as a workbook: it is damaged by its size "
                                      "(%2 bytes, more than the %3 MiB a workbook this program "
                                      "reads may take)")
                           .arg(path)
                           .arg(QFileInfo(path).size())
                           .arg(ReadBound(ReadKind::Workbook) / (1024 * 1024)));
    if (!file)
        return R::Fail(file.status);
    QByteArray bytes;
    if (const IoStatus read = file->read(0, qsizetype(file->size()), bytes); !read)
        return R::Fail(read);
    return ReadXlsxBytes(bytes, path);
}

} // namespace kv::xl
