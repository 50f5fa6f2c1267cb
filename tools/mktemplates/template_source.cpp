/*
 * Turns a line-based description into a workbook. Each line is cut into tokens, and a builder that
 * lives for the whole text applies them at once: styles are collected by name, a sheet line begins
 * a new sheet, and the lines after it fill that sheet. Since nothing is looked up later, a style
 * or sheet must stand before the lines that refer to it. The helpers report bad input by throwing,
 * which ends the parse at the first fault; the entry function catches this and adds the line
 * number.
 */
#include "template_source.h"

#include "platform/workbook/password_hash.h"

#include <QHash>
#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace kv::templates {

namespace {

using namespace kv::xl;

// One word of a line. A word quoted as a whole has its text in key and leaves value empty, so
// names and cell values are read from key, while settings such as size=10 are read from value.
struct Token
{
    QString key;   // the part before "=", or the whole bare word
    QString value; // the part after "=" (or the text of a quoted word)
    bool hasValue = false;
    bool quoted = false; // a word in double quotes, or a value in them
};

// Carries a message from any depth of the parser up to ParseTemplate, the one place that catches
// it.
struct Failure
{
    QString why;
};

// Being noreturn, it lets a check stand alone, with the good case following without an else.
[[noreturn]] void Fail(const QString &why)
{
    throw Failure{why};
}

QString Unquote(const QString &line, qsizetype &i)
{
    // At the opening quote; leaves i after the closing one.
    QString out;
    ++i;
    while (i < line.size() && line[i] != u'"') {
        if (line[i] == u'\\' && i + 1 < line.size())
            ++i;
        out += line[i++];
    }
    if (i >= line.size())
        Fail(QStringLiteral("a text in double quotes is not closed"));
    ++i;
    return out;
}

// Cuts a line into words at white space. A carriage return is white space too, so Windows line
// ends leave no trace. A blank line or one with just a comment gives an empty list.
std::vector<Token> Tokens(const QString &line)
{
    std::vector<Token> out;
    qsizetype i = 0;
    while (i < line.size()) {
        while (i < line.size() && line[i].isSpace())
            ++i;
        // A # begins a comment only where a word would begin; in colour=#FF0000 it is already
        // inside a value and is kept.
        if (i >= line.size() || line[i] == u'#')
            break;
        Token t;
        if (line[i] == u'"') {
            t.key = Unquote(line, i);
            t.quoted = true;
        } else {
            while (i < line.size() && !line[i].isSpace() && line[i] != u'=')
                t.key += line[i++];
            if (i < line.size() && line[i] == u'=') {
                ++i;
                t.hasValue = true;
                if (i < line.size() && line[i] == u'"') {
                    t.value = Unquote(line, i);
                    t.quoted = true;
                } else {
                    // A bare value runs to the next white space, so it may hold commas, colons and
                    // further = signs, as in margins=1,1,0.5,0.5.
                    while (i < line.size() && !line[i].isSpace())
                        t.value += line[i++];
                }
            }
        }
        out.push_back(t);
    }
    return out;
}

double Number(const QString &text, const QString &what)
{
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (!ok || !std::isfinite(d))
        Fail(QStringLiteral("%1: \"%2\" is not a number").arg(what, text));
    return d;
}

int Whole(const QString &text, const QString &what)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok)
        Fail(QStringLiteral("%1: \"%2\" is not a whole number").arg(what, text));
    return n;
}

Colour ColourOf(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^#([0-9A-Fa-f]{6})$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        Fail(QStringLiteral("\"%1\" is not a colour (#RRGGBB)").arg(text));
    // The top byte makes the colour opaque: #1F4E79 becomes 0xFF1F4E79.
    return 0xFF000000u | m.captured(1).toUInt(nullptr, 16);
}

BorderStyle BorderOf(const QString &text)
{
    static const QHash<QString, BorderStyle> names{
        {QStringLiteral("none"), BorderStyle::None},
        {QStringLiteral("thin"), BorderStyle::Thin},
        {QStringLiteral("medium"), BorderStyle::Medium},
        {QStringLiteral("thick"), BorderStyle::Thick},
        {QStringLiteral("double"), BorderStyle::Double},
        {QStringLiteral("hair"), BorderStyle::Hair},
        {QStringLiteral("dotted"), BorderStyle::Dotted},
        {QStringLiteral("dashed"), BorderStyle::Dashed},
    };
    if (!names.contains(text))
        Fail(QStringLiteral("\"%1\" is not a border style").arg(text));
    return names.value(text);
}

// Changes what one attribute names and leaves the rest of the style, so attributes work from left
// to right: border=thin border-top=medium ends with a medium top, while the reverse order ends
// with four thin sides. The word unlocked is stored inverted, as locked = false.
void ApplyStyleAttribute(CellStyle &s, const Token &t)
{
    const QString &k = t.key;
    const QString &v = t.value;
    // A bare word such as bold means true, and so does bold=yes. Any other value means false,
    // which lets a derived style switch off what its parent has.
    const auto flag = [&]() { return !t.hasValue || v == QLatin1String("yes"); };
    if (k == QLatin1String("font"))
        s.fontName = v;
    else if (k == QLatin1String("size"))
        s.fontSize = Number(v, k);
    else if (k == QLatin1String("bold"))
        s.bold = flag();
    else if (k == QLatin1String("italic"))
        s.italic = flag();
    else if (k == QLatin1String("underline"))
        s.underline = flag();
    else if (k == QLatin1String("wrap"))
        s.wrap = flag();
    else if (k == QLatin1String("unlocked"))
        s.locked = !flag();
    else if (k == QLatin1String("colour"))
        s.fontColour = ColourOf(v);
    else if (k == QLatin1String("fill"))
        s.fill = v == QLatin1String("none") ? AutoColour : ColourOf(v);
    else if (k == QLatin1String("border"))
        s.left.style = s.right.style = s.top.style = s.bottom.style = BorderOf(v);
    else if (k == QLatin1String("border-left"))
        s.left.style = BorderOf(v);
    else if (k == QLatin1String("border-right"))
        s.right.style = BorderOf(v);
    else if (k == QLatin1String("border-top"))
        s.top.style = BorderOf(v);
    else if (k == QLatin1String("border-bottom"))
        s.bottom.style = BorderOf(v);
    else if (k == QLatin1String("border-colour"))
        s.left.colour = s.right.colour = s.top.colour = s.bottom.colour = ColourOf(v);
    else if (k == QLatin1String("indent"))
        s.indent = Whole(v, k);
    else if (k == QLatin1String("format"))
        s.numberFormat = v;
    else if (k == QLatin1String("align")) {
        static const QHash<QString, HAlign> a{
            {QStringLiteral("general"), HAlign::General},
            {QStringLiteral("left"), HAlign::Left},
            {QStringLiteral("center"), HAlign::Center},
            {QStringLiteral("right"), HAlign::Right},
            {QStringLiteral("center-across"), HAlign::CenterAcross},
            {QStringLiteral("justify"), HAlign::Justify},
        };
        if (!a.contains(v))
            Fail(QStringLiteral("\"%1\" is not an alignment").arg(v));
        s.hAlign = a.value(v);
    } else if (k == QLatin1String("valign")) {
        static const QHash<QString, VAlign> a{
            {QStringLiteral("top"), VAlign::Top},
            {QStringLiteral("center"), VAlign::Center},
            {QStringLiteral("bottom"), VAlign::Bottom},
        };
        if (!a.contains(v))
            Fail(QStringLiteral("\"%1\" is not a vertical alignment").arg(v));
        s.vAlign = a.value(v);
    } else {
        Fail(QStringLiteral("\"%1\" is not a style attribute").arg(k));
    }
}

// "B:C" or "B" -> columns; "11:40" or "11" -> rows.
std::pair<int, int> ColumnSpan(const QString &text)
{
    // Without a colon the list has one part, so front and back are the same and B gives the span
    // from B to B. A zero from ParseColumnName is taken as no column.
    const QStringList p = text.split(u':');
    const int a = ParseColumnName(p.front());
    const int b = ParseColumnName(p.back());
    if (!a || !b || p.size() > 2 || b < a)
        Fail(QStringLiteral("\"%1\" is not a column or a span of columns").arg(text));
    return {a, b};
}

// Works like ColumnSpan, with rows counted from 1: 12:40 gives {12, 40}, while 40:12 and 0 are
// refused. The MaxRows bound also limits the loop that later sets the heights row by row.
std::pair<int, int> RowSpan(const QString &text)
{
    const QStringList p = text.split(u':');
    const int a = Whole(p.front(), QStringLiteral("row"));
    const int b = Whole(p.back(), QStringLiteral("row"));
    if (a < 1 || b < a || b > MaxRows || p.size() > 2)
        Fail(QStringLiteral("\"%1\" is not a row or a span of rows").arg(text));
    return {a, b};
}

CellRange RangeOf(const QString &text)
{
    const auto r = ParseRangeName(text);
    if (!r)
        Fail(QStringLiteral("\"%1\" is not a cell or a range").arg(text));
    return *r;
}

// Applies one word of a page line to the setup the sheet already has, so several page lines add up
// and a repeated setting takes its last value.
void ApplyPage(PageSetup &p, const Token &t)
{
    const QString &k = t.key;
    const QString &v = t.value;
    if (k == QLatin1String("portrait"))
        p.orientation = Orientation::Portrait;
    else if (k == QLatin1String("landscape"))
        p.orientation = Orientation::Landscape;
    else if (k == QLatin1String("gridlines"))
        p.printGridLines = true;
    else if (k == QLatin1String("paper")) {
        static const QHash<QString, int> papers{{QStringLiteral("A4"), 9},
                                                {QStringLiteral("A3"), 8},
                                                {QStringLiteral("A5"), 11},
                                                {QStringLiteral("letter"), 1},
                                                {QStringLiteral("legal"), 5}};
        // A paper outside the list can be given by its number; paper=9 has the same effect as
        // paper=A4.
        p.paperSize = papers.contains(v) ? papers.value(v) : Whole(v, k);
    } else if (k == QLatin1String("margins")) {
        const QStringList m = v.split(u',');
        if (m.size() != 4)
            Fail(QStringLiteral("margins takes left,right,top,bottom"));
        p.marginLeft = Number(m[0], k);
        p.marginRight = Number(m[1], k);
        p.marginTop = Number(m[2], k);
        p.marginBottom = Number(m[3], k);
    } else if (k == QLatin1String("header-margin"))
        p.marginHeader = Number(v, k);
    else if (k == QLatin1String("footer-margin"))
        p.marginFooter = Number(v, k);
    else if (k == QLatin1String("fit")) {
        const QStringList m = v.split(u',');
        if (m.size() != 2)
            Fail(QStringLiteral("fit takes pages wide,pages tall (0 = as many as needed)"));
        // Giving the page counts also turns fitting on; there is no separate word for it.
        p.fitToPage = true;
        p.fitWidth = Whole(m[0], k);
        p.fitHeight = Whole(m[1], k);
    } else if (k == QLatin1String("scale"))
        p.scale = Whole(v, k);
    else if (k == QLatin1String("center")) {
        // Both flags are set anew each time: h leaves the vertical one off, v the horizontal one,
        // and any other word except both clears the two without an error.
        p.centerHorizontally = v == QLatin1String("h") || v == QLatin1String("both");
        p.centerVertically = v == QLatin1String("v") || v == QLatin1String("both");
    } else if (k == QLatin1String("area"))
        p.printArea = RangeOf(v);
    else if (k == QLatin1String("repeat")) {
        const auto [a, b] = RowSpan(v);
        p.repeatFirstRow = a;
        p.repeatLastRow = b;
    } else if (k == QLatin1String("header"))
        p.header = v;
    else if (k == QLatin1String("footer"))
        p.footer = v;
    else
        Fail(QStringLiteral("\"%1\" is not a page setting").arg(k));
}

// Capitals followed by digits are required, so neither the lower-case statements nor a column span
// such as A:C pass for a cell. This tests the form alone; RangeOf does the parsing.
bool IsCellName(const QString &word)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z]{1,3}[0-9]+(:[A-Z]{1,3}[0-9]+)?$"));
    return re.match(word).hasMatch();
}

// Holds what must last from one line to the next: the workbook, the style names with their numbers
// in that workbook, and the sheet being filled.
class Builder
{
public:
    explicit Builder(QString password) : m_password(std::move(password)) {}

    // Needs at least one token, because t[0] is read at once; ParseTemplate passes on no empty
    // line. Whatever is neither a style, a sheet nor a cell is tried as a statement about the
    // current sheet.
    void line(const std::vector<Token> &t)
    {
        const QString &w = t[0].key;
        if (t[0].quoted)
            Fail(QStringLiteral("a line begins with a statement, not a text"));
        if (w == QLatin1String("style"))
            style(t);
        else if (w == QLatin1String("sheet"))
            sheet(t);
        else if (IsCellName(w))
            cell(t);
        else
            sheetStatement(t);
    }

    // Moves the workbook out of the builder, so call it once, after the last line.
    Workbook finish()
    {
        if (m_book.sheetCount() == 0)
            Fail(QStringLiteral("the template has no sheet"));
        return std::move(m_book);
    }

private:
    void style(const std::vector<Token> &t)
    {
        if (t.size() < 2 || t[1].hasValue)
            Fail(QStringLiteral("style needs a name"));
        const QString name = t[1].key;
        if (m_styles.contains(name))
            Fail(QStringLiteral("the style \"%1\" is defined twice").arg(name));
        CellStyle s;
        size_t i = 2;
        // The parent counts only directly after the name. Further on, from reaches
        // ApplyStyleAttribute and is refused as an unknown attribute.
        if (i < t.size() && t[i].key == QLatin1String("from")) {
            if (!m_styles.contains(t[i].value))
                Fail(QStringLiteral("the style \"%1\" is not defined before").arg(t[i].value));
            // This is a copy, so the attributes that follow shape the new style and leave the
            // parent as it was.
            s = m_book.style(m_styles.value(t[i].value));
            ++i;
        }
        for (; i < t.size(); ++i)
            ApplyStyleAttribute(s, t[i]);
        m_styles.insert(name, m_book.addStyle(s));
    }

    void sheet(const std::vector<Token> &t)
    {
        if (t.size() < 2 || t[1].hasValue)
            Fail(QStringLiteral("sheet needs a name"));
        const IoStatus o = m_book.addSheet(t[1].key);
        if (!o)
            Fail(o.message);
        // Must be set before the settings are read, because copy= writes through current().
        m_sheet = m_book.sheetCount() - 1;
        for (size_t i = 2; i < t.size(); ++i) {
            if (t[i].key == QLatin1String("active")) {
                m_book.setActiveSheet(m_sheet);
            } else if (t[i].key == QLatin1String("copy")) {
                const int from = m_book.indexOf(t[i].value);
                if (from < 0)
                    Fail(QStringLiteral("there is no sheet \"%1\" to copy").arg(t[i].value));
                // The copy holds everything of the source sheet, its name included, so it gets the
                // new name before it replaces the sheet just added. Working on a separate object
                // keeps the source unchanged, and the lines that follow add to the copy.
                Sheet copy = m_book.sheet(from);
                copy.setName(t[1].key);
                current() = copy;
            } else {
                Fail(QStringLiteral("\"%1\" is not a sheet setting").arg(t[i].key));
            }
        }
    }

    Sheet &current()
    {
        if (m_sheet < 0)
            Fail(QStringLiteral("this line belongs to a sheet; no sheet is begun"));
        return m_book.sheet(m_sheet);
    }

    int styleNamed(const QString &name)
    {
        if (!m_styles.contains(name))
            Fail(QStringLiteral("the style \"%1\" is not defined").arg(name));
        return m_styles.value(name);
    }

    void sheetStatement(const std::vector<Token> &t)
    {
        const QString &w = t[0].key;
        // Fetched before the word is examined, so ahead of the first sheet even a misspelt
        // statement is reported as belonging to no sheet.
        Sheet &s = current();
        if (w == QLatin1String("default-row")) {
            if (t.size() != 2)
                Fail(QStringLiteral("default-row takes a height"));
            s.setDefaultRowHeight(Number(t[1].key, w));
        } else if (w == QLatin1String("default-column")) {
            if (t.size() != 2)
                Fail(QStringLiteral("default-column takes a width"));
            s.setDefaultColumnWidth(Number(t[1].key, w));
        } else if (w == QLatin1String("columns")) {
            for (size_t i = 1; i < t.size(); ++i) {
                const auto [a, b] = ColumnSpan(t[i].key);
                // B:C=14 sets 14 on both columns. A span without a width has an empty value, which
                // Number refuses.
                const double width = Number(t[i].value, QStringLiteral("column width"));
                for (int c = a; c <= b; ++c)
                    s.setColumnWidth(c, width);
            }
        } else if (w == QLatin1String("rows")) {
            for (size_t i = 1; i < t.size(); ++i) {
                const auto [a, b] = RowSpan(t[i].key);
                const double height = Number(t[i].value, QStringLiteral("row height"));
                // The span includes both ends: 12:40=12.75 sets the height of 29 rows.
                for (int r = a; r <= b; ++r)
                    s.setRowHeight(r, height);
            }
        } else if (w == QLatin1String("page")) {
            for (size_t i = 1; i < t.size(); ++i)
                ApplyPage(s.pageSetup(), t[i]);
        } else if (w == QLatin1String("merge")) {
            for (size_t i = 1; i < t.size(); ++i)
                s.addMerge(RangeOf(t[i].key));
        } else if (w == QLatin1String("break")) {
            for (size_t i = 1; i < t.size(); ++i)
                s.addRowBreak(Whole(t[i].key, w));
        } else if (w == QLatin1String("protect")) {
            SheetProtection &p = s.protection();
            // Starting again from the defaults drops any protection settings that came with copy=.
            // The sheet then gets a hash of the password, not its text.
            p = SheetProtection();
            p.enabled = true;
            p.legacyHash = LegacyPasswordHash(m_password);
        } else {
            Fail(QStringLiteral("\"%1\" is not a statement").arg(w));
        }
    }

    // Gives a cell or range its style, then a single cell its value. The line is checked for a
    // value on a range before any cell is touched.
    void cell(const std::vector<Token> &t)
    {
        Sheet &s = current();
        const CellRange r = RangeOf(t[0].key);
        if (t.size() < 2 || t.size() > 3)
            Fail(QStringLiteral("a cell line is: CELL STYLE [VALUE]"));
        // Only a bare - keeps the present style; a quoted one is looked up as a style name. The 0
        // on the next line is never applied, since the loop skips setStyle in that case.
        const bool keepStyle = t[1].key == QLatin1String("-") && !t[1].quoted;
        const int style = keepStyle ? 0 : styleNamed(t[1].key);
        if (t.size() == 3 && (r.rows() > 1 || r.cols() > 1))
            Fail(QStringLiteral("a range takes a style, not a value"));
        for (int row = r.top; row <= r.bottom; ++row)
            for (int col = r.left; col <= r.right; ++col)
                if (!keepStyle)
                    s.setStyle(row, col, style);
        if (t.size() == 3) {
            const Token &v = t[2];
            // The quotes decide the type: "12" is stored as text and 12 as a number. A bare word
            // that is not a number is an error.
            if (v.quoted)
                s.setValue(r.top, r.left, v.key);
            else
                s.setValue(r.top, r.left, Number(v.key, QStringLiteral("value")));
        }
    }

    QString m_password;
    Workbook m_book;
    QHash<QString, int> m_styles;
    // Stays -1 until the first sheet line, which is how current() knows that no sheet is begun.
    int m_sheet = -1;
};

} // namespace

// Runs all lines through one builder. The result holds either a workbook or an error, so a failure
// never hands out a half-built workbook.
Parsed ParseTemplate(const QString &text, const QString &password)
{
    Builder b(password);
    const QStringList lines = text.split(u'\n');
    int n = 0;
    try {
        for (const QString &raw : lines) {
            // Counted before the line is read, and for blank lines as well, so a message gives the
            // line number seen in an editor.
            ++n;
            const auto tokens = Tokens(raw);
            if (!tokens.empty())
                b.line(tokens);
        }
        // finish() can fail too; n then still stands at the last line, so a text without a sheet
        // is reported there. An empty text counts as one line.
        return {b.finish(), {}};
    } catch (const Failure &f) {
        return {std::nullopt, QStringLiteral("line %1: %2").arg(n).arg(f.why)};
    }
}

} // namespace kv::templates
