/*
 * Computes the heat entering through a chamber's walls and the heat of its people, lights and
 * appliances, in kcal per 24 h. Catalogue lookups give the λ values ComputedKappa needs.
 * ApplyWallHeatGain does not call either: it takes a finished Kappa from WallConditions, so that
 * value must be ready first. Both Apply functions write their results into the record.
 */
#include "main/calc/wall_heat_gain.h"

#include "common/file_io.h"
#include "common/quoted_text.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kv {

LambdaCatalogue LambdaCatalogue::read(const QString &path, int lambdaField)
{
    LambdaCatalogue c;
    const Result<QByteArray> bytes = ReadFileBytesAtMost(path, ReadKind::QuotedText);
    if (!bytes) {
        // A missing file leaves m_exists false, while any other failure sets it along with an
        // error text. That is how lookup tells the two problems apart.
        if (bytes.error() != IoError::Missing) {
            c.m_exists = true;
            c.m_readError = bytes.message();
        }
        return c;
    }
    c.m_exists = true;
    // Line by line as the catalogue editors read it; a line without the λ
    // field reads it as an empty text.
    QuotedTextReader in(*bytes);
    while (!in.atEnd()) {
        const QStringList values = in.readRecord();
        if (!in.ok())
            break;
        // λ stays text until it is looked up, so one bad number spoils only its own name.
        c.m_entries.append({values.value(0).trimmed(), values.value(lambdaField)});
    }
    // A damaged line reads the lines after it as others: none is taken.
    if (in.damaged()) {
        c.m_entries.clear();
        c.m_readError = QuotedTextDamaged(path).message;
    }
    return c;
}

LambdaCatalogue LambdaCatalogue::Walls(const QString &path)
{
    return read(path, 2); // name, thickness, λ
}

LambdaCatalogue LambdaCatalogue::Insulations(const QString &path)
{
    return read(path, 1); // name, λ
}

LambdaLookup LambdaCatalogue::lookup(const QString &name) const
{
    // File problems are tested before the names; otherwise an unreadable catalogue, whose entries
    // are empty, would be reported as a missing name.
    if (!m_exists)
        return {0, LambdaProblem::FileMissing};
    if (!m_readError.isEmpty())
        return {0, LambdaProblem::FileUnreadable};
    const QString wanted = name.trimmed();
    for (const auto &e : m_entries) {
        // The first entry with the name decides. If its λ is unusable, a later duplicate is not
        // tried.
        if (e.first == wanted) {
            const float lambda = static_cast<float>(LambdaValue(e.second));
            if (!std::isfinite(lambda))
                return {0, LambdaProblem::NotANumber};
            // Zero is reported as a problem because ComputedKappa divides by λ.
            if (lambda == 0.0f)
                return {0, LambdaProblem::Zero};
            return {lambda, LambdaProblem::None};
        }
    }
    return {0, LambdaProblem::NameMissing};
}

// Reads the catalogue again on each call and drops the kind of problem: the caller sees only 0.
float GetWallValue(const QString &name)
{
    return LambdaCatalogue::Walls(WallsFilePath()).lookup(name).Lambda;
}

float GetInsulationValue(const QString &name)
{
    return LambdaCatalogue::Insulations(InsulationFilePath()).lookup(name).Lambda;
}

// The table holds the factors for 8 to 15, and values between two whole numbers are interpolated.
// 10.5 gives i = 2, so halfway from 1.10 to 1.05: 1.075.
float FluctuationFactor(float fluctuat)
{
    static constexpr std::array<float, 8> factors{1.20f, 1.15f, 1.10f, 1.05f,
                                                  1.00f, 0.95f, 0.90f, 0.90f};
    // Written as a negation so that NaN also takes the first factor and never reaches the integer
    // conversion.
    if (!(fluctuat > 8.0f))
        return factors.front();
    if (fluctuat >= 15.0f)
        return factors.back();
    const float below = std::floor(fluctuat);
    // The two guards leave 8 to 14 for `below`, so i is at most 6 and i + 1 stays inside the
    // table.
    const int i = static_cast<int>(below) - 8;
    if (below == fluctuat)
        return factors[static_cast<size_t>(i)];
    const float lo = factors[static_cast<size_t>(i)];
    const float hi = factors[static_cast<size_t>(i) + 1];
    return lo + (hi - lo) * (fluctuat - below);
}

bool WallIsPanel(const QString &wallKind)
{
    return wallKind.contains(QLatin1String("PANEL"));
}

float ComputedKappa(float wallCM, float wallLambda, bool wallIsPanel, float insulMM,
                    float insulLambda)
{
    // Expressions in double precision, narrowed where a Single is kept.
    const float tw = static_cast<float>(static_cast<double>(wallCM) / 100.0);
    const float ti = static_cast<float>(static_cast<double>(insulMM) / 1000.0);
    // This part is there whatever the layers, so r does not start at zero. A 20 cm wall with λ 0.5
    // adds 0.4 and 100 mm of insulation with λ 0.04 adds 2.5; the sum 3.093 gives a Kappa of about
    // 0.323.
    double r = 1.0 / 7.0 + 1.0 / 20.0;
    // A panel wall adds no resistance of its own, and its λ is not used.
    if (tw != 0.0f && !wallIsPanel)
        r += static_cast<double>(tw) / static_cast<double>(wallLambda);
    // A chamber without insulation has no insulation layer (and needs no λ).
    if (ti != 0.0f)
        r += static_cast<double>(ti) / static_cast<double>(insulLambda);
    const float rs = static_cast<float>(r);
    return static_cast<float>(1.0 / static_cast<double>(rs));
}

void ApplyWallHeatGain(ChamberRecord &rec, const WallConditions &c)
{
    const double k = c.Kappa;
    rec.Kappa = c.Kappa;
    const double factor = FluctuationFactor(rec.Fluctuat);
    const double length = rec.SpaceLength;
    const double width = rec.SpaceWidth;
    const double height = rec.SpaceHeight;
    rec.SpaceVolume = static_cast<float>(length * width * height);
    // Thickness of one side in metres, added twice to get outer dimensions: 20 cm and 100 mm make
    // 0.3, so a length of 5 becomes 5.6.
    const double layers =
        static_cast<double>(rec.WallCM) / 100.0 + static_cast<double>(rec.InsulMM) / 1000.0;
    const float lo = static_cast<float>(length + 2.0 * layers);
    const float wo = static_cast<float>(width + 2.0 * layers);
    // 0.15 m at the floor and 0.05 m at the roof, whatever the walls.
    const float ho = static_cast<float>(height + 2.0 * (0.15 + 0.05));
    // Negative when it is colder outside than in the chamber, which makes the wall gain negative
    // too.
    const double dt = static_cast<double>(c.OutdoorTemp) - static_cast<double>(rec.SpaceTemp);
    const double L = lo;
    const double W = wo;
    const double H = ho;
    // `a` covers the four walls and `b` the floor and roof, all with the same Kappa and
    // temperature difference.
    const double a = (2.0 * L * H + 2.0 * W * H) * k * dt;
    const double b = 2.0 * L * W * k * dt;
    rec.WallHeatGain = (a + b) * 24.0 * factor;
}

void ApplyPLEHeatGain(ChamberRecord &rec)
{
    // The default replaces a zero in the record itself, so the caller's record changes as well.
    if (rec.SensiblePerPerson == 0.0f)
        rec.SensiblePerPerson = 120.0f;
    if (rec.LatentPerPerson == 0.0f)
        rec.LatentPerPerson = 180.0f;
    const double perPerson =
        static_cast<double>(rec.SensiblePerPerson) + static_cast<double>(rec.LatentPerPerson);
    // The per-person values are not multiplied by 0.86, so they count as kcal/h. Two people for 8
    // hours at 120 + 180 give 4800.
    const float people = static_cast<float>(static_cast<double>(rec.People) * perPerson *
                                            static_cast<double>(rec.PeopleTime));
    // 0.86 turns W into kcal/h; 1.1 for the heat of lamps and motors.
    const float lights = static_cast<float>(static_cast<double>(rec.Light) * 0.86 * 1.1 *
                                            static_cast<double>(rec.LightTime));
    const float appliances = static_cast<float>(static_cast<double>(rec.Appliances) * 0.86 * 1.1 *
                                                static_cast<double>(rec.AppliTime));
    // The three parts are narrowed to single precision separately and only then added as doubles.
    rec.PLEHeatGain =
        static_cast<double>(people) + static_cast<double>(lights) + static_cast<double>(appliances);
}

} // namespace kv
