#pragma once

namespace kv {

class FrmData;

// Connects the data form's buttons and labels that open the chamber's dialogs
// (similar chambers, packaging, go-to, load per person, surrounding
// temperatures, forced U-value). Called once by the form's constructor.
void InstallChamberDialogs(FrmData &form);

} // namespace kv
