// The archive of an .xlsx file, the XML helpers of its parts, the parts'
// relationships and the shared strings.

#include "platform/workbook/xlsx_reader_parts.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

#include <algorithm>
#include <cmath>

namespace kv::xl::xlsx {

void Count(qint64 &count, qint64 limit, const char *what)
{
    if (++count > limit)
        throw ReadError{QStringLiteral("the workbook has too many %1").arg(QLatin1String(what))};
}

QString TooLarge()
{
    return QStringLiteral("the workbook is too large (its parts unpack to more than %1 MiB)")
        .arg(MaxTotalSize / (1024 * 1024));
}

QString Excerpt(QStringView text, qsizetype most)
{
    if (text.size() <= most)
        return text.toString();
    return QStringLiteral("%1... (%2 characters)").arg(text.left(most).toString()).arg(text.size());
}

Zip::Zip(const QByteArray &bytes) : m_bytes(bytes)
{
    zip_error_t err;
    zip_error_init(&err);
    zip_source_t *src =
        zip_source_buffer_create(m_bytes.constData(), zip_uint64_t(m_bytes.size()), 0, &err);
    if (src) {
        m_zip = zip_open_from_source(src, ZIP_RDONLY, &err);
        if (!m_zip)
            zip_source_free(src);
    }
    if (!m_zip)
        m_error = QString::fromUtf8(zip_error_strerror(&err));
    zip_error_fini(&err);
}

Zip::~Zip()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool Zip::has(const QString &name) const
{
    return zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

namespace {

// The size the archive gives for its entry `index` unpacked (0 when it gives none).
qint64 StatedSize(zip_t *zip, zip_int64_t index)
{
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_SIZE))
        return 0;
    // Past any limit, whatever the archive claims.
    return st.size > zip_uint64_t(MaxTotalSize) ? MaxTotalSize + 1 : qint64(st.size);
}

} // namespace

qint64 Zip::size(const QString &name) const
{
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    return index < 0 ? 0 : StatedSize(m_zip, index);
}

zip_file_t *Zip::open(const QString &name)
{
    const zip_int64_t index = zip_name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_NOCASE);
    if (index < 0)
        throw ReadError{QStringLiteral("the part %1 is missing").arg(Excerpt(name))};
    const qint64 stated = StatedSize(m_zip, index);
    if (stated > MaxPartSize)
        throw ReadError{QStringLiteral("the part %1 is too large").arg(Excerpt(name))};
    if (m_total + stated > MaxTotalSize)
        throw ReadError{TooLarge()};
    zip_file_t *f = zip_fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!f)
        throw ReadError{QStringLiteral("the part %1 cannot be opened (%2)")
                            .arg(Excerpt(name), QString::fromUtf8(zip_strerror(m_zip)))};
    return f;
}

qint64 Zip::read(zip_file_t *f, const QString &name, char *buf, qint64 size, qint64 &unpacked)
{
    const zip_int64_t n = zip_fread(f, buf, zip_uint64_t(size));
    if (n < 0)
        throw ReadError{QStringLiteral("the part %1 is damaged (%2)")
                            .arg(Excerpt(name), QString::fromUtf8(zip_file_strerror(f)))};
    // The archive's sizes may lie: what comes out counts.
    m_total += n;
    unpacked += n;
    if (unpacked > MaxPartSize)
        throw ReadError{QStringLiteral("the part %1 is too large").arg(Excerpt(name))};
    if (m_total > MaxTotalSize)
        throw ReadError{TooLarge()};
    return n;
}

// The reader of a part ----------------------------------------------------------

XmlPart::XmlPart(Zip &zip, const QString &name) : m_zip(zip), m_name(name), m_file(zip.open(name))
{
}

XmlPart::~XmlPart()
{
    m_zip.addParsed(xml.characterOffset());
    zip_fclose(m_file);
}

namespace {

// The piece unpacked at a time: a refused read unpacks at most this much
// past the point of its refusal.
constexpr qint64 PieceSize = 64 * 1024;

QString TextTooLong(const QString &part, qint64 line)
{
    return QStringLiteral("the part %1 holds a text of more than %2 characters (line %3)")
        .arg(Excerpt(part))
        .arg(MaxText)
        .arg(line);
}

} // namespace

void XmlPart::feed()
{
    // The reader took all it was given: what it took past the last whole
    // token is the beginning of one it still reads.
    const qint64 offset = xml.characterOffset();
    if (m_headFor != m_tokenEnd) {
        m_head = m_piece.mid(std::clamp<qint64>(m_tokenEnd - m_pieceStart, 0, m_piece.size()),
                             MaxQuoted);
        m_headFor = m_tokenEnd;
    }
    const qint64 pending = offset - m_tokenEnd;
    if (m_textLeft >= 0 && pending > m_textLeft) {
        if (m_tooLong)
            throw ReadError{m_tooLong((*m_where)(), m_head, m_textLeft)};
        throw ReadError{TextTooLong(m_name, xml.lineNumber())};
    }
    if (pending > MaxText)
        throw ReadError{TextTooLong(m_name, xml.lineNumber())};

    QByteArray bytes(PieceSize, Qt::Uninitialized);
    const qint64 n = m_zip.read(m_file, m_name, bytes.data(), PieceSize, m_unpacked);
    if (n == 0) {
        m_done = true;
        return;
    }
    bytes.truncate(qsizetype(n));
    m_piece = m_decoder(bytes);
    m_pieceStart = offset;
    if (m_head.size() < MaxQuoted)
        m_head += QStringView(m_piece).left(MaxQuoted - m_head.size());
    countAttributes(bytes);
    xml.addData(bytes);
}

namespace {

ReadError DeclarationRefused(const QString &part, qint64 line)
{
    return ReadError{QStringLiteral("the part %1 has a document type declaration (line %2), "
                                    "which no workbook has")
                         .arg(Excerpt(part))
                         .arg(line)};
}

} // namespace

void XmlPart::countAttributes(const QByteArray &bytes)
{
    // Only the signs of the markup matter, all of them ASCII: a byte of a
    // letter in UTF-8 is never one of them. An attribute has one "=" outside
    // its quoted value; a comment, a processing instruction, a CDATA section
    // or a declaration counts none.
    for (const char c : bytes) {
        if (c == '\n')
            ++m_scanLine;
        if (m_quote) {
            if (c == m_quote)
                m_quote = 0;
            continue;
        }
        switch (m_scan) {
        case Scan::Text:
            if (c == '<')
                m_scan = Scan::Open;
            break;
        case Scan::Open:
            m_scan = c == '!'   ? Scan::Bang
                     : c == '?' ? Scan::Pi
                     : c == '/' ? Scan::EndTag
                                : Scan::StartTag;
            m_attributes = 0;
            if (c == '>')
                m_scan = Scan::Text;
            break;
        case Scan::Bang:
            // No part of a workbook has a document type declaration: one
            // (with the entities and default attributes it may declare) is
            // refused where it begins, before the XML reader sees it.
            if (c != '-' && c != '[')
                throw DeclarationRefused(m_name, m_scanLine);
            m_scan = c == '-' ? Scan::BangDash : Scan::Cdata;
            break;
        case Scan::BangDash:
            m_scan = c == '-' ? Scan::Comment : Scan::Declaration;
            m_before[0] = m_before[1] = 0; // the opening's dashes end nothing
            continue;
        case Scan::Comment:
            if (c == '>' && m_before[0] == '-' && m_before[1] == '-')
                m_scan = Scan::Text;
            break;
        case Scan::Cdata:
            if (c == '>' && m_before[0] == ']' && m_before[1] == ']')
                m_scan = Scan::Text;
            break;
        case Scan::Pi:
            if (c == '>' && m_before[1] == '?')
                m_scan = Scan::Text;
            break;
        case Scan::Declaration:
            if (c == '"' || c == '\'')
                m_quote = c;
            else if (c == '>')
                m_scan = Scan::Text;
            break;
        case Scan::EndTag:
            if (c == '>')
                m_scan = Scan::Text;
            break;
        case Scan::StartTag:
            if (c == '"' || c == '\'')
                m_quote = c;
            else if (c == '>')
                m_scan = Scan::Text;
            else if (c == '=' && ++m_attributes > MaxAttributes)
                throw ReadError{QStringLiteral("the part %1 gives an element more than %2 "
                                               "attributes (line %3)")
                                    .arg(Excerpt(m_name))
                                    .arg(MaxAttributes)
                                    .arg(m_scanLine)};
            break;
        }
        m_before[0] = m_before[1];
        m_before[1] = c;
    }
}

QXmlStreamReader::TokenType XmlPart::next()
{
    for (;;) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::DTD)
            throw DeclarationRefused(m_name, xml.lineNumber());
        if (t != QXmlStreamReader::Invalid) {
            m_tokenEnd = xml.characterOffset();
            if (t == QXmlStreamReader::EndDocument)
                m_ended = true;
            else if (t == QXmlStreamReader::EndElement)
                --m_depth;
            else if (t == QXmlStreamReader::StartElement && ++m_depth > MaxDepth)
                throw ReadError{QStringLiteral("the part %1 nests its elements more than %2 "
                                               "deep (line %3)")
                                    .arg(Excerpt(m_name))
                                    .arg(MaxDepth)
                                    .arg(xml.lineNumber())};
            return t;
        }
        if (xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || m_done)
            return t;
        feed();
    }
}

QString XmlPart::text(qint64 most, TooLong tooLong, const Where &where)
{
    if (!xml.isStartElement())
        return {};
    struct Restore
    {
        XmlPart &p;
        ~Restore() { p.m_textLeft = -1; }
    } restore{*this};
    m_tooLong = where ? tooLong : nullptr;
    m_where = &where;
    QString result;
    for (;;) {
        m_textLeft = most - result.size();
        switch (next()) {
        case QXmlStreamReader::Characters:
        case QXmlStreamReader::EntityReference:
            result += xml.text();
            if (result.size() > most) {
                if (m_tooLong)
                    throw ReadError{m_tooLong(where(), QStringView(result).left(MaxQuoted), most)};
                throw ReadError{TextTooLong(m_name, xml.lineNumber())};
            }
            break;
        case QXmlStreamReader::EndElement:
            return result;
        case QXmlStreamReader::ProcessingInstruction:
        case QXmlStreamReader::Comment:
            break;
        case QXmlStreamReader::StartElement:
            xml.raiseError(QStringLiteral("Expected character data."));
            return result;
        default:
            if (xml.hasError())
                return result;
        }
    }
}

void XmlPart::skip()
{
    int depth = 1;
    while (depth > 0 && next() != QXmlStreamReader::Invalid) {
        if (xml.isEndElement())
            --depth;
        else if (xml.isStartElement())
            ++depth;
    }
}

void XmlPart::check()
{
    // The archive checks a part's bytes once they are all read, and past the
    // end of its document a part may hold only comments and white space: the
    // rest of the part is read too.
    while (!xml.hasError()) {
        if (next() != QXmlStreamReader::Invalid)
            continue;
        if (m_ended && m_done && xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
            return; // all of it read, and nothing amiss
    }
    if (xml.hasError())
        throw ReadError{QStringLiteral("the part %1 is damaged: %2 (line %3)")
                            .arg(Excerpt(m_name), Excerpt(xml.errorString(), 3 * MaxQuoted))
                            .arg(xml.lineNumber())};
}

// XML helpers ----------------------------------------------------------------

QStringView Attr(const QXmlStreamAttributes &attrs, QLatin1String local)
{
    for (const QXmlStreamAttribute &a : attrs)
        if (a.name() == local)
            return a.value();
    return {};
}

bool HasAttr(const QXmlStreamAttributes &attrs, QLatin1String local)
{
    for (const QXmlStreamAttribute &a : attrs)
        if (a.name() == local)
            return true;
    return false;
}

// The relationship id ("r:id"), whatever prefix the file gives it.
QStringView RelId(const QXmlStreamAttributes &attrs)
{
    for (const QXmlStreamAttribute &a : attrs)
        if (a.name() == QLatin1String("id") &&
            (a.namespaceUri().contains(QLatin1String("relationships")) ||
             a.qualifiedName().startsWith(QLatin1String("r:"))))
            return a.value();
    return {};
}

bool Flag(QStringView v, bool fallback)
{
    if (v.isEmpty())
        return fallback;
    return v == u"1" || v.compare(u"true", Qt::CaseInsensitive) == 0 ||
           v.compare(u"on", Qt::CaseInsensitive) == 0;
}

// An element like <b/> or <b val="0"/>.
bool ValFlag(const QXmlStreamAttributes &attrs)
{
    return Flag(Attr(attrs, QLatin1String("val")), true);
}

double Number(QStringView v, const QString &where, double fallback)
{
    return Number(
        v, [&where] { return where; }, fallback);
}

double Number(QStringView v, const std::function<QString()> &whereOf, double fallback)
{
    if (v.isEmpty())
        return fallback;
    // Written out in full, the largest and the smallest doubles take some
    // 330 characters; converting a text of millions of digits takes seconds.
    if (v.trimmed().size() > MaxNumberText)
        throw ReadError{QStringLiteral("%1: %2 is too long to be a number")
                            .arg(whereOf(), Excerpt(v.trimmed()))};
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    if (!ok) {
        // A number too large for a double does not convert either.
        static const QRegularExpression number(
            QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        if (number.match(v.trimmed()).hasMatch())
            throw ReadError{QStringLiteral("%1: %2 is not a finite number")
                                .arg(whereOf(), Excerpt(v.trimmed()))};
        throw ReadError{QStringLiteral("%1: \"%2\" is not a number").arg(whereOf(), Excerpt(v))};
    }
    if (!std::isfinite(d))
        throw ReadError{
            QStringLiteral("%1: %2 is not a finite number").arg(whereOf(), Excerpt(v.trimmed()))};
    return d;
}

int Integer(QStringView v, int fallback)
{
    bool ok = false;
    const int i = v.trimmed().toInt(&ok);
    return ok ? i : fallback;
}

// "_x000D_" and its kin stand for characters XML cannot carry.
QString Unescape(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    static const QRegularExpression re(QStringLiteral("_x([0-9A-Fa-f]{4})_"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += QChar(char16_t(m.captured(1).toUInt(nullptr, 16)));
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

// Part names -------------------------------------------------------------------

namespace {

QString FolderOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

QString RelsOf(const QString &part)
{
    const qsizetype slash = part.lastIndexOf(u'/');
    return part.left(slash + 1) + QStringLiteral("_rels/") + part.mid(slash + 1) +
           QStringLiteral(".rels");
}

QString Resolve(const QString &base, const QString &target)
{
    QString path = target.startsWith(u'/') ? target.mid(1) : FolderOf(base) + target;
    QStringList out;
    for (const QString &seg : path.split(u'/')) {
        if (seg == QLatin1String(".."))
            out.isEmpty() ? void() : out.removeLast();
        else if (!seg.isEmpty() && seg != QLatin1String("."))
            out << seg;
    }
    return out.join(u'/');
}

} // namespace

QHash<QString, Rel> ReadRels(Zip &zip, const QString &part)
{
    QHash<QString, Rel> rels;
    const QString name = RelsOf(part);
    if (!zip.has(name))
        return rels;
    XmlPart xml(zip, name);
    const QXmlStreamReader &x = xml.xml;
    while (!xml.atEnd()) {
        xml.next();
        if (!x.isStartElement() || x.name() != QLatin1String("Relationship"))
            continue;
        const auto a = x.attributes();
        if (Attr(a, QLatin1String("TargetMode")) == u"External")
            continue;
        rels.insert(Attr(a, QLatin1String("Id")).toString(),
                    Rel{Resolve(part, Attr(a, QLatin1String("Target")).toString()),
                        Attr(a, QLatin1String("Type")).toString()});
    }
    xml.check();
    return rels;
}

// Shared strings ---------------------------------------------------------------

namespace {

// Of a text read in runs, each run may take what the ones before it left:
// the message gives the limit of the whole.
QString StringTooLong(const QString &where, QStringView head, qint64)
{
    return QStringLiteral("%1: the text \"%2...\" is longer than %3 characters")
        .arg(where, head.toString())
        .arg(MaxText);
}

} // namespace

// The text of an <si> or <is> element: its <t> and its runs' <t>, without
// the phonetic runs.
QString ReadStringItem(XmlPart &xml, const XmlPart::Where &where)
{
    const QXmlStreamReader &x = xml.xml;
    QString text;
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !xml.atEnd()) {
        xml.next();
        if (x.isStartElement()) {
            ++depth;
            if (x.name() == u"rPh") {
                phonetic = true;
            } else if (x.name() == u"t") {
                // The runs together count: what one run leaves the next may take.
                const QString t =
                    xml.text(MaxText - (phonetic ? 0 : text.size()), StringTooLong, where);
                --depth;
                if (!phonetic)
                    text += t;
            }
        } else if (x.isEndElement()) {
            --depth;
            if (x.name() == u"rPh")
                phonetic = false;
        }
    }
    return Unescape(text);
}

QStringList ReadSharedStrings(Zip &zip, const QString &part)
{
    QStringList out;
    if (part.isEmpty() || !zip.has(part))
        return out;
    XmlPart xml(zip, part);
    const QXmlStreamReader &x = xml.xml;
    qint64 count = 0;
    const XmlPart::Where thisText = [&out] {
        return QStringLiteral("shared text %1").arg(out.size());
    };
    while (!xml.atEnd()) {
        xml.next();
        if (x.isStartElement() && x.name() == u"si") {
            Count(count, MaxSharedStrings, "shared texts");
            out << ReadStringItem(xml, thisText);
        }
    }
    xml.check();
    return out;
}

} // namespace kv::xl::xlsx
