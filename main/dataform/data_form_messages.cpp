/*
 * Builds the hot-key help as plain text and shows it in a message box on request, after an audible
 * signal. The text is assembled anew on each call and no state is kept.
 */
#include "main/dataform/data_form_messages.h"

#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QStringList>

namespace kv {

QString HotKeysText()
{
    const QString rule(49, QLatin1Char('='));
    // These entries are fixed text, not read from DataFormHotKeys(), so a key changed in that
    // table must be changed here by hand as well.
    const QStringList lines = {
        rule,
        QStringLiteral("  ... < Ctrl+S > -----------> Save File As ..."),
        QStringLiteral("  ... < Shift+F12 > -----> Save File As ..."),
        QStringLiteral("  ... < Ctrl+O > -----------> Open File ..."),
        rule,
        QStringLiteral("  ... < Ctrl+L > -----------> Select Text in Text Box ..."),
        QStringLiteral("  ... < Ctrl+D > ----------> DeSelect Text in Text Box ..."),
        rule,
        QStringLiteral("  ... < Ctrl+N > ----------> New Project ..."),
        QStringLiteral("  ... < Ctrl+P > ----------> Print Data ..."),
        rule,
        QStringLiteral("  ... < Ctrl+Home > ---> First Chamber ..."),
        QStringLiteral("  ... < PgUp > ----------> Previous Chamber ..."),
        QStringLiteral("  ... < PgDn > ----------> Next Chamber ..."),
        QStringLiteral("  ... < Ctrl+End > ------> Last Chamber ..."),
        rule,
        QStringLiteral("  ... < Ctrl+C > ----------> Calculations (Results) ..."),
        QStringLiteral("  ... < Ctrl+X > ----------> QUIT Program ..."),
        rule,
        QStringLiteral("  ... < F5 > ------------> GoTo Chamber No ..."),
    };
    QString text;
    // The last line gets its carriage return too: 20 lines give 20 of them, where a join would
    // give 19.
    for (const QString &line : lines)
        text += line + QChar(13);
    return text;
}

// `kind` is only read here; the caller's variable keeps its value.
void MessagesData(int16_t &kind)
{
    // Sounds before `kind` is tested, so a kind without a message still beeps.
    DoubleBeep();
    if (kind == 1)
        MsgBox(HotKeysText(), vbOKOnly | vbInformation, kHotKeysTitle);
}

} // namespace kv
