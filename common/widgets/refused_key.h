#pragma once

#include <QChar>
#include <QString>

class QLabel;
class QWidget;

namespace kv {

// What a number box takes, for its tooltip and the note of a refused key:
// digits, with the minus sign where `minus` says and the decimal sign
// `decimal` where given (a null QChar leaves it out), and at most
// `maxLength` characters (0: no limit of its own).
QString EntryTakesText(bool minus, QChar decimal, int maxLength = 0);

// Tells where it is typed that the box did not take a character: a beep and
// a short note beside the box, "< c > is NOT taken here" (or, for a full
// box, that it holds no more characters) followed by `takes`. The note goes
// when the focus leaves the box or after a few seconds; the next refusal
// shows it again. `typed` is the character refused, a null QChar for a box
// that is full.
void TellRefusedKey(QWidget *box, QChar typed, const QString &takes);

// The note of the box's window as shown now; nullptr when none is shown.
QLabel *RefusedKeyNote(const QWidget *box);

} // namespace kv
