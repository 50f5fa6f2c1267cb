#pragma once

#include <QString>

#include <functional>

namespace kv {

// Button codes returned by MsgBox, as the Windows message box returns them.
enum MsgBoxButton : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

// Style bits, as the Windows message box takes them.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

// Shows a message box with a numeric Windows style (buttons + icon + default
// button) and returns the code of the button pressed. Closing the box by its
// close button answers Cancel where there is one, else the only/last button.
int MsgBox(const QString &prompt, int style = vbOKOnly, const QString &title = QString());

// One message box as shown, for the test hook.
struct ShownMessage
{
    QString prompt;
    int style = 0;
    QString title;
};

// Test hook: while installed, MsgBox calls it instead of showing a box and
// returns its answer. Pass an empty function to remove it.
using MsgBoxHandler = std::function<int(const ShownMessage &)>;
void SetMsgBoxHandler(MsgBoxHandler handler);
bool HasMsgBoxHandler();

// The system beep (silent where there is no bell).
void Beep();

} // namespace kv
