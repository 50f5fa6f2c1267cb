/*
 * Turns the text of a products source into checked records, ready to be written as a catalogue.
 * Each product line is read as one quoted-text record under a temporary UTF-8 setting, split into
 * texts and numbers, checked and appended; the first bad line ends the parse. Translating
 * categories is a separate step: the parser keeps the English category, and the caller asks for
 * the Greek one when it builds its second list.
 */
#include "products_source.h"

#include "common/code_page.h"
#include "common/quoted_text.h"

namespace kv {

namespace {

// Category, English name and Greek name, then eleven numbers; the last column must be present but
// is not read here.
constexpr int kColumns = 15;

// An empty number is a value the catalogue does not give.
bool Number(const QString &text, float &out)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        out = kProductNotGiven;
        return true;
    }
    bool ok = false;
    out = t.toFloat(&ok);
    return ok;
}

// The shared reader decodes with the code page setting; the source is UTF-8.
class Utf8Reading
{
public:
    // The old name is saved in the initialiser, before the body replaces it; the destructor puts
    // it back however the scope is left.
    Utf8Reading() : m_old(CodePageName()) { SetCodePageName(QStringLiteral("UTF-8")); }
    ~Utf8Reading() { SetCodePageName(m_old); }

private:
    QString m_old;
};

} // namespace

QString GreekCategory(const QString &english)
{
    static const std::pair<const char *, const char *> kOlder[] = {
        {"MEATS", "Κρέατα"},
        {"FRUITS", "Φρούτα"},
        {"FISH & SHELLFISH", "Ψάρια & Οστρακοειδή"},
        {"DAIRY PRODUCTS", "Γαλακτοκομικά"},
        {"VEGETABLES", "Οπωρολαχανικά"},
        {"MISCELLANEOUS", "Διάφορα Είδη"},
    };
    // The match is exact, capitals included: "MEATS" is translated, "Meats" comes back as it is.
    for (const auto &[e, g] : kOlder)
        if (english == QLatin1String(e))
            return QString::fromUtf8(g);
    return english;
}

bool ParseProductsSource(const QByteArray &utf8, QList<SourceProduct> &products, QString &error)
{
    products.clear();
    const QList<QByteArray> lines = utf8.split('\n');
    for (int i = 0; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // The inner block ends the UTF-8 setting right after the read, so the former code page is
        // back before the width checks below.
        QStringList v;
        {
            Utf8Reading utf8Reading;
            QuotedTextReader in(line);
            v = in.readRecord();
        }
        const QString where = QStringLiteral("line %1").arg(i + 1);
        if (v.size() != kColumns) {
            error = where + QStringLiteral(": %1 values, %2 expected").arg(v.size()).arg(kColumns);
            return false;
        }
        SourceProduct p;
        ProductRecord &r = p.record;
        r.RecordNumber = static_cast<int16_t>(products.size() + 1);
        r.Category = v[0].trimmed();
        r.ProdName = v[1].trimmed();
        p.greekName = v[2].trimmed();
        // The order must be that of the columns: v[3] fills FreezingPoint and v[13] fills
        // FROStorageLife.
        float *const numbers[] = {&r.FreezingPoint, &r.SHaboveFP,      &r.SHbelowFP,
                                  &r.LatentHeat,    &r.SHrespiration,  &r.FREStorageTemp,
                                  &r.FREStorageRH,  &r.FREStorageLife, &r.FROStorageTemp,
                                  &r.FROStorageRH,  &r.FROStorageLife};
        for (int k = 0; k < 11; ++k) {
            if (!Number(v[3 + k], *numbers[k])) {
                error = where + QStringLiteral(": \"%1\" is not a number").arg(v[3 + k]);
                return false;
            }
        }
        // The editor requires these four; a missing one would make the load wrong.
        for (float x : {r.SHaboveFP, r.SHbelowFP, r.LatentHeat, r.SHrespiration}) {
            // Number() stores this value for an empty column; the other seven numbers may stay
            // that way.
            if (x == kProductNotGiven) {
                error = where + QStringLiteral(": specific heats, latent heat and respiration "
                                               "must be given");
                return false;
            }
        }
        if (r.ProdName.isEmpty() || r.Category.isEmpty()) {
            error = where + QStringLiteral(": category and name must be given");
            return false;
        }
        // The width is compared with the encoded size, so each name is converted first.
        if (ToCodePage(r.ProdName).size() > kProductNameWidth ||
            ToCodePage(p.greekName, QStringLiteral("WINDOWS-1253")).size() > kProductNameWidth) {
            error =
                where + QStringLiteral(": name longer than %1 characters").arg(kProductNameWidth);
            return false;
        }
        products.append(p);
    }
    return true;
}

} // namespace kv
