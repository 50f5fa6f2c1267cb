/*
 * Defines the dialogs' installer with an empty body that connects nothing.
 */
#include "main/window/chamber_dialogs.h"

namespace kv {

void InstallChamberDialogs(FrmData &) {}

} // namespace kv
