#pragma once

#include <QString>

namespace kv {

class FrmData;

// Insulation-thickness position that each of the eleven panels of the panel
// block fixes (panels of 20 cm down to 4 cm).
int PanelInsulationPosition(int k);

// The entering-air list CboTin: "5" to "40", position p = p + 5 degrees.
void FillEnteringAirList(FrmData &form);

// Empties and refills the catalogue lists of the form (fluctuation, walls,
// insulation, insulation thickness, both product lists); once a chamber was
// stored they are preselected from ChamberRec. A list file that is there but
// cannot be read (a pipe or a folder in its place, one larger than any of
// ours) leaves its list empty and is told, naming the file and why; the
// products catalogue is told by the showing of a chamber.
void FillCatalogueLists(FrmData &form);

// The entering air may not stay below the chamber temperature t: the list
// position for t (the next whole degree for a fractional t), clamped to the
// list; `whole` tells which message applies.
int EnteringAirPosition(double t, bool &whole);
// Entering-air rule of a CboTin click: moves the entering air up to the
// chamber temperature, writes it to the chamber's air-temperature record and
// tells the user.
void EnteringAirRule(FrmData &form);

// Leaving Cmb21: the fluctuation into every chamber of "DATARES.TMP".
void WriteFluctuationToAllChambers(FrmData &form);

// Click of Cmb41: panels fix and lock the insulation; Cmb43 follows.
void WallKindRule(FrmData &form);

} // namespace kv
