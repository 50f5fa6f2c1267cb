#pragma once

#include "main/dialogs/dialog_support.h"

namespace kv {

class FrmData;

// Connects the data form's buttons and labels that open the chamber's dialogs
// (similar chambers, packaging, go-to, load per person, surrounding
// temperatures, forced U-value). Called once by the form's constructor.
void InstallChamberDialogs(FrmData &form);

// The go-to dialog on the current chamber (the go-to commands show it).
// True when the user picked a chamber.
bool ShowGoToDialog();

} // namespace kv
