#pragma once

class QLabel;
class QLineEdit;
class QWidget;

namespace kv {

// Typing into the boxes of the products editor. Enter is dropped in every
// box. The name box takes what windows-1253 can hold, up to the 50
// characters of the field; the value boxes take digits, the decimal sign and,
// for temperatures, "-". Pasted text obeys the same rules.
void InstallNameKeys(QLineEdit *box);
void InstallValueKeys(QLineEdit *box, bool allowMinus);

// While the control has the focus its label wears a single-line border; a
// box also gets its whole text selected.
void InstallFocusMark(QWidget *control, QLabel *label);

// Longest text a value box takes: room for every value as it is shown, and
// whatever is typed in it still fits a Single.
inline constexpr int kValueBoxLength = 16;

} // namespace kv
