#pragma once

#include <QDialog>

#include <functional>

namespace kv {

// Every modal form of the programs is shown through ShowModal. Normally it
// runs the dialog's own event loop; while a test handler is installed the
// dialog is shown, handed to the handler (which fills it and closes it with
// accept/reject or its own buttons), and ShowModal returns without a nested
// loop. A dialog the handler leaves open is rejected.
int ShowModal(QDialog &dialog);

using ModalHandler = std::function<void(QDialog &)>;
// Installs a handler for the modal forms shown from now on; empty to remove.
void SetModalHandler(ModalHandler handler);
bool HasModalHandler();

} // namespace kv
