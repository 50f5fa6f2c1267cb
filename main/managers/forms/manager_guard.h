#pragma once

class QWidget;

namespace kv {

// The list password guard as the dialogs use it (the print dialogs before
// they open the list or reveal their hidden option, the statistics and
// group sums likewise): no list, no action and nothing shown; a list
// without a password, no question; else FrmCLPass asks and the action goes
// on when the text typed is the list's password. The typed text is wiped
// after the check and kept nowhere. A list that cannot be read, or an older
// password that cannot be rewritten as a hash, is reported.
bool PassListPassword(QWidget *parent);

// The project-manager button: the guard, then FrmCLient modally (its choice
// becomes ManagerName).
void ShowProjectManagers(QWidget *parent);

} // namespace kv
