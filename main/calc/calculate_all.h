#pragma once

#include "common/file_io.h"

#include <QString>

namespace kv {

class AfterCalculationPass;

// Old heat gains, kept while one calculation runs.
inline const QString kOldGainsFileName = QStringLiteral("RESPINAX.TMP");

// Outcome of a calculation of all chambers.
struct CalculationResult
{
    enum class Status {
        Done,        // gains, packaging and results written
        NoStudy,     // no chamber working file, or no chamber in it: nothing done
        Stopped,     // a chamber cannot be calculated: nothing written
        WriteFailed, // a working file could not be written
    };
    // What stopped the calculation, so a caller can point at the field.
    enum class Cause {
        None,
        Wall,              // wall entry or wall catalogue
        Insulation,        // insulation entry or insulation catalogue
        AirChangeTable,    // "ANACPTFH_AZ.vaf" or "ANACPTFH_BZ.vaf"
        AirHeatTable,      // "ANACPTFH.idf"
        Product,           // product number, or a constant the catalogue lacks
        CoolingTime,       // no cool-down time for a product that needs one
        ProductsCatalogue, // "PRODUCTS.PRD" missing or unreadable
        Defaults,          // "DEFAULT_NIMBO.DEF" there but unreadable
        WorkingFile,       // a working file cannot be read, or an unfinished set
        BadValue,          // a value of a record is not a finite number (see field)
        Write,             // a working file could not be written
        Surroundings,      // the surrounding temperatures of the chamber never set
    };
    Status status = Status::NoStudy;
    Cause cause = Cause::None;
    bool ok = false; // status == Done
    int chamber = 0; // the chamber that stopped the calculation (0: none or all)
    QString field;   // the field that is not a finite number (`SpaceTemp`, `Weight`,
                     // `LatentHeat` of a product, ...); empty for other causes
    QString message; // what to tell the user for Stopped and WriteFailed
    int chamberCount = 0;
    bool gainsChanged = false; // a gain differs from before (Done, old gains kept)
};

// The calculating core of the Calculate command, over the working files of
// the program folder: keeps the old gains in "RESPINAX.TMP" while the study
// has no unsaved change, cuts "PROSYSK.TMP" to the stored chambers, computes
// every chamber's wall with people, lights and appliances, air-change and
// product with packaging heat gains with "." as the decimal sign, rewrites the
// chamber and packaging records, sets DataChanged (only when a gain changed,
// or when it was set before), LoadsCalculated and ChamberCount, and writes
// one record per chamber into "RESULTS.@@@".
//
// Nothing is replaced unless every chamber is computed: a chamber that
// cannot be calculated (a wall or insulation missing from its catalogue or
// with λ 0, a missing or unreadable catalogue or table, a product number that
// names no product, no cool-down time for a product that needs one, a value
// of its chamber, packaging or surroundings record or of its product that is
// not a finite number, a gain or load that is not one once narrowed to the
// Single it is stored or carried as, surroundings the dialog never stored)
// stops the whole calculation with a message that names the chamber and the
// cause, and the field for a value. A working file that
// is there but cannot be read (a folder of that name) stops it too.
//
// Each input file is read once, the chamber and packaging records a few
// hundred at a time, and the chambers are computed as their records are
// written to the staging files of the set that replaces the chamber,
// packaging and results files (RecoverCalculationOutputs, results_file.h);
// a stop abandons the set. After a failure, or a kill followed by the
// recovery, all three are old or all new. Of a stop, the one told is the
// first chamber's of the earliest kind: a value that is not a number, then
// walls, air changes, products, results that are not numbers, the defaults
// file, the power.
// The old gains are compared in memory, through the text form
// "RESPINAX.TMP" would hold; a leftover of that file is removed.
//
// A chamber's product is the catalogue record at its stored number while
// that record holds the chamber's product name; otherwise the first product
// of that name (the products editor renumbers the catalogue when it deletes
// one), or, for a name of the older Greek catalogue "PRODUCTS_GR.PRD", the
// record at the same place in "PRODUCTS.PRD" when it is the same product (same
// category and constants). A name found nowhere stops the calculation. The
// stored number is left as it is.
//
// With AfterCalculation::AsResultsFormOpens the chamber and results records
// are also left as the results form leaves them when it opens on chamber 1
// after the calculation: every chamber takes chamber 1's percentage and
// running hours with its hourly load, and chamber 1's results record the
// power the form shows; LoadsCalculated is then false.
enum class AfterCalculation { LeftToResultsForm, AsResultsFormOpens };
CalculationResult
CalculateAllChambersCore(AfterCalculation after = AfterCalculation::LeftToResultsForm);

// The results form's after-calculation pass over the working files: every
// chamber of "DATARES.TMP" takes the percentage and hours of `pass` with the
// hourly load of its own packaging (record i of "PROSYSK.TMP", none beyond
// its end), the rest of each record as it was. Done in memory and written as
// the calculation's outputs are (a set with its journal, after recovering an
// interrupted one), so that after a failure, or a kill followed by the
// recovery, every record is old or every one new. A missing chamber file is
// a study without chambers (ok, nothing written); otherwise an error names
// the file that cannot be read or written, or the chamber whose packaging
// gain or hourly load is no finite number as stored, and nothing was changed.
IoStatus ApplyAfterCalculationPass(const AfterCalculationPass &pass);

} // namespace kv
