#pragma once

namespace kv {

class FrmData;

// Installs on an existing data form what makes it take input: the entry
// boxes' key filters, lengths, caption frames, Enter handling, change
// tracking and leaving work, the menus, the pop-up menu, tool tips, label
// clicks, option buttons and hot keys; and the hooks of the validation for
// the commands. A second call on the same form does nothing.
void InstallDataFormInput(FrmData &form);

} // namespace kv
