#pragma once

namespace kv {

class FrmData;

// Pieces the commands share.

// Stored chamber n becomes the current chamber and is put on the data form,
// with its snapshot and similarity indicator.
void PutStoredChamberOnForm(FrmData &form, int n);

// The similarity state of CurrentChamber onto ChkUpd.
void RefreshSimilarityIndicator();

// The data form in front of the main window.
void BringDataFormToFront(FrmData &form);

// True when the user put anything into the new chamber on the form (one
// after the stored chambers): a box or list that differs from the snapshot
// taken when it was shown with the defaults, or surrounding temperatures or
// packaging entered for it.
bool NewChamberTouched(FrmData &form);

// A new chamber on the shown data form that anything was typed into is data
// not saved, whichever box it was typed into, also the first chamber of a
// study that has none stored yet: marks the study changed and returns true.
bool NoteTypedNewChamber();

} // namespace kv
