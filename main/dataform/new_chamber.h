#pragma once

#include <QStringList>

namespace kv {

class FrmData;

// Puts a new chamber on the form: the defaults (ApplyDefaults); then, when
// the study already has chambers, the study's own values of what is written
// into every chamber (the ambient relative humidity and the daily
// fluctuation), so that the new chamber neither differs from the others nor
// writes the defaults over them when those boxes are left. Only the first
// chamber of a new study takes these from the defaults. Nothing of the
// chamber shown before stays on the form (its forced U-value).
void StartNewChamber(FrmData &form);

// The texts of the data form's boxes and lists of a chamber, and which kind
// of use is chosen, in one list: what StartNewChamber leaves on the form is
// kept in ProgramState::NewChamberStart.
QStringList NewChamberTexts(FrmData &form);

} // namespace kv
