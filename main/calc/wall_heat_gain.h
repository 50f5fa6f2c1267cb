#pragma once

#include "editors/walls/catalogue/wall_catalogue.h"
#include "main/records/chamber_record.h"

#include <QList>
#include <QString>

#include <optional>

namespace kv {

// λ (kcal/h·m·°C) of a wall construction or an insulation by its catalogue
// name ("WALLS.CMB", "INSUL.CMB"), compared trimmed and case-sensitive. A
// name the catalogue lacks, or a missing catalogue, gives 0: no value is
// taken from another entry.
float GetWallValue(const QString &name);
float GetInsulationValue(const QString &name);

// Why a catalogue lookup found no usable λ.
enum class LambdaProblem { None, FileMissing, FileUnreadable, NameMissing, Zero, NotANumber };

struct LambdaLookup
{
    float Lambda = 0;
    LambdaProblem Problem = LambdaProblem::None;
};

// One catalogue read once for a whole calculation.
class LambdaCatalogue
{
public:
    static LambdaCatalogue Walls(const QString &path);
    static LambdaCatalogue Insulations(const QString &path);

    LambdaLookup lookup(const QString &name) const;
    // Why the file could not be read (a folder of that name, no permission);
    // empty when it was read or is missing.
    const QString &readError() const { return m_readError; }

private:
    static LambdaCatalogue read(const QString &path, int lambdaField);

    bool m_exists = false;
    QString m_readError;
    QList<QPair<QString, QString>> m_entries; // name, λ text
};

// Daily-fluctuation factor of the wall gain: 1.20 at 8 °C down to 0.90 at 14
// and 15 °C; between the listed values linear, below 8 held at 1.20 and above
// 15 at 0.90.
float FluctuationFactor(float fluctuat);

// Overall coefficient k from the layers: surface terms 1/7 and 1/20, the wall
// layer (left out for a zero thickness or a panel), the insulation layer
// (left out for a zero thickness).
float ComputedKappa(float wallCM, float wallLambda, bool wallIsPanel, float insulMM,
                    float insulLambda);

// True when the wall layer has no resistance of its own.
bool WallIsPanel(const QString &wallKind);

// What the wall gain of one chamber needs besides its record.
struct WallConditions
{
    float Kappa = 0;       // k used
    float OutdoorTemp = 0; // T_o
};

// Writes Kappa, SpaceVolume, WallHeatGain, PLEHeatGain and the per-person
// defaults of one chamber.
void ApplyWallHeatGain(ChamberRecord &rec, const WallConditions &c);
void ApplyPLEHeatGain(ChamberRecord &rec);

} // namespace kv
