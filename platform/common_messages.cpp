/*
 * Beeps when Excel is missing and, if asked, adds a warning box.
 */
#include "platform/common_messages.h"

#include "platform/msgbox.h"
#include "platform/sound.h"

namespace kv {

// `kind` is only read here, but the non-const reference means callers must pass an int16_t
// variable; a literal does not compile.
void ExcelNotInstalledMessage(int16_t &kind)
{
    DoubleBeep();
    if (kind != 1)
        return;
    const QString text =
        QStringLiteral("... Το Πρόγραμμα < Microsoft Excel >, ΔΕΝ είναι εγκατεστημένο στο "
                       "Σύστημα αυτό ...") +
        u'\r' + QString(82, u' ') + u'\r' +
        QStringLiteral("         ... Μπορείτε να κάνετε Εκτύπωση, μόνο μέσω του Προγράμματος "
                       "...          ") +
        u'\r';
    MsgBox(text, vbInformation, QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "));
}

} // namespace kv
