#include "platform/modal.h"

namespace kv {

namespace {
ModalHandler &handlerSlot()
{
    static ModalHandler h;
    return h;
}
} // namespace

void SetModalHandler(ModalHandler handler)
{
    handlerSlot() = std::move(handler);
}

bool HasModalHandler()
{
    return static_cast<bool>(handlerSlot());
}

int ShowModal(QDialog &dialog)
{
    if (!handlerSlot())
        return dialog.exec();
    // Take a copy: the handler may install another one for nested forms.
    ModalHandler h = handlerSlot();
    dialog.setResult(QDialog::Rejected);
    dialog.setModal(true);
    dialog.show();
    h(dialog);
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

} // namespace kv
