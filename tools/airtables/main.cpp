// Writes the heat-per-volume table "ANACPTFH.idf": for every chamber
// temperature of the grid (15 down to -40 °C) and every entering-air
// temperature (5 to 40 °C), the heat to remove from 1 m³ of entering air,
// in kJ/m³, from the enthalpy difference of outside and room air.
//
//   kv-airtables OUTPUT [--outside-rh PERCENT] [--room-rh PERCENT]

#include "common/file_io.h"
#include "main/calc/air_tables.h"
#include "main/calc/psychrometrics.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: kv-airtables OUTPUT [--outside-rh PERCENT] [--room-rh PERCENT]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString output;
    double outsideRh = 50.0;
    double roomRh = 90.0;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--outside-rh") || a == QLatin1String("--room-rh")) {
            if (args.isEmpty())
                return usage();
            bool ok = false;
            const double v = args.takeFirst().toDouble(&ok);
            if (!ok || v <= 0 || v > 100)
                return usage();
            (a == QLatin1String("--outside-rh") ? outsideRh : roomRh) = v;
        } else if (output.isEmpty() && !a.startsWith(QLatin1Char('-'))) {
            output = a;
        } else {
            return usage();
        }
    }
    if (output.isEmpty())
        return usage();

    // The assumed humidities travel in the reserved bytes of every record.
    QByteArray note = QStringLiteral("AIR OUT %1% ROOM %2%")
                          .arg(outsideRh, 0, 'f', 0)
                          .arg(roomRh, 0, 'f', 0)
                          .toLatin1()
                          .left(kv::kAirHeatReservedWidth);
    note = note.leftJustified(kv::kAirHeatReservedWidth, ' ');

    QByteArray bytes;
    for (int r = 1; r <= kv::kAirHeatGridRows; ++r) {
        for (int c = 1; c <= kv::kAirHeatGridColumns; ++c) {
            kv::AirHeatTableRecord rec;
            rec.GridRecordNo = static_cast<int16_t>((r - 1) * kv::kAirHeatGridColumns + c);
            rec.GridChamberTemp = kv::GridRowChamberTemp(r);
            rec.GridOutdoorTemp = kv::GridColumnOutdoorTemp(c);
            const double q = kv::psychro::HeatPerEnteringVolume(
                {rec.GridOutdoorTemp, outsideRh / 100.0}, {rec.GridChamberTemp, roomRh / 100.0});
            rec.AirHeatValue = static_cast<float>(q);
            rec.GridReserved = note;
            bytes.append(kv::EncodeAirHeatTableRecord(rec));
        }
    }

    // Replaced whole or not at all, never written through a link in its
    // place: a table of the program folder is a file the programs keep.
    if (const kv::IoStatus written = kv::ReplaceKeptFile(output, bytes); !written) {
        std::fprintf(stderr, "kv-airtables: %s\n", qPrintable(written.message));
        return 1;
    }
    return 0;
}
