// The archive of an .xlsx file, the XML helpers of its parts, the parts'
// relationships and the shared strings.

#include "platform/workbook/xlsx_reader_parts.h"

#include <QHash>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <zip.h>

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

QByteArray Zip::part(const QString &name)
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
    QByteArray out;
    char buf[65536];
    for (;;) {
        const zip_int64_t n = zip_fread(f, buf, sizeof buf);
        if (n < 0) {
            const QString why = QString::fromUtf8(zip_file_strerror(f));
            zip_fclose(f);
            throw ReadError{QStringLiteral("the part %1 is damaged (%2)").arg(Excerpt(name), why)};
        }
        if (n == 0)
            break;
        out.append(buf, qsizetype(n));
        // The archive's sizes may lie: what comes out counts.
        m_total += n;
        if (out.size() > MaxPartSize) {
            zip_fclose(f);
            throw ReadError{QStringLiteral("the part %1 is too large").arg(Excerpt(name))};
        }
        if (m_total > MaxTotalSize) {
            zip_fclose(f);
            throw ReadError{TooLarge()};
        }
    }
    zip_fclose(f);
    return out;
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
    if (v.isEmpty())
        return fallback;
    // Written out in full, the largest and the smallest doubles take some
    // 330 characters; converting a text of millions of digits takes seconds.
    if (v.trimmed().size() > MaxNumberText)
        throw ReadError{
            QStringLiteral("%1: %2 is too long to be a number").arg(where, Excerpt(v.trimmed()))};
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    if (!ok) {
        // A number too large for a double does not convert either.
        static const QRegularExpression number(
            QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
        if (number.match(v.trimmed()).hasMatch())
            throw ReadError{
                QStringLiteral("%1: %2 is not a finite number").arg(where, Excerpt(v.trimmed()))};
        throw ReadError{QStringLiteral("%1: \"%2\" is not a number").arg(where, Excerpt(v))};
    }
    if (!std::isfinite(d))
        throw ReadError{
            QStringLiteral("%1: %2 is not a finite number").arg(where, Excerpt(v.trimmed()))};
    return d;
}

int Integer(QStringView v, int fallback)
{
    bool ok = false;
    const int i = v.trimmed().toInt(&ok);
    return ok ? i : fallback;
}

void Check(const QXmlStreamReader &x, const QString &part)
{
    if (x.hasError())
        throw ReadError{QStringLiteral("the part %1 is damaged: %2 (line %3)")
                            .arg(Excerpt(part), Excerpt(x.errorString(), 3 * MaxQuoted))
                            .arg(x.lineNumber())};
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
    QXmlStreamReader &x = xml.xml;
    while (!x.atEnd()) {
        x.readNext();
        if (!x.isStartElement() || x.name() != QLatin1String("Relationship"))
            continue;
        const auto a = x.attributes();
        if (Attr(a, QLatin1String("TargetMode")) == u"External")
            continue;
        rels.insert(Attr(a, QLatin1String("Id")).toString(),
                    Rel{Resolve(part, Attr(a, QLatin1String("Target")).toString()),
                        Attr(a, QLatin1String("Type")).toString()});
    }
    Check(x, name);
    return rels;
}

// Shared strings ---------------------------------------------------------------

// The text of an <si> or <is> element: its <t> and its runs' <t>, without
// the phonetic runs.
QString ReadStringItem(QXmlStreamReader &x)
{
    QString text;
    int depth = 1;
    bool phonetic = false;
    while (depth > 0 && !x.atEnd()) {
        x.readNext();
        if (x.isStartElement()) {
            ++depth;
            if (x.name() == u"rPh") {
                phonetic = true;
            } else if (x.name() == u"t") {
                const QString t = x.readElementText();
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
    QXmlStreamReader &x = xml.xml;
    qint64 count = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"si") {
            Count(count, MaxSharedStrings, "shared texts");
            out << ReadStringItem(x);
        }
    }
    Check(x, part);
    return out;
}

} // namespace kv::xl::xlsx
