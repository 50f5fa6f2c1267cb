#pragma once

namespace kv {

// Puts chamber 1 of the study left in the working files by an earlier run on
// the data form: ChamberCount, CurrentChamber 1, ChamberRec, the snapshot and
// the similarity state. Start-up calls it when the user continues that study.
void OpenAnOldStudy();

} // namespace kv
