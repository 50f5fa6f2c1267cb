#pragma once

#include "common/entry_limits.h"

#include <QDialog>
#include <QString>

#include <initializer_list>

class QLineEdit;

namespace kv {

// Shared by the chamber's dialogs and their messages.
inline const QString kLineBreak = QStringLiteral("\n");
// `second` preceded by |a - b| \ 2 blanks, a and b the lengths of the lines,
// so it stands centred under `first`.
QString CentredUnder(const QString &first, const QString &second);
// The four beeps that come before the dialogs' warnings and questions.
void WarningBeeps();
// Plays the click when the sounds are on.
void ClickSound();

// The chamber's dialogs draw a sunken edge around their client area.
class SunkenEdgeDialog : public QDialog
{
public:
    explicit SunkenEdgeDialog(QWidget *parent = nullptr);

    // A double click on the form shows the version box.
    void setVersionOnDoubleClick(bool on) { m_version = on; }

protected:
    void paintEvent(QPaintEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;

private:
    bool m_version = false;
};

// Entry keys of the dialogs' number boxes: digits and Backspace pass, with
// `extra` (the decimal sign, "-") where the value allows it; every other
// character is refused with a note at the box saying what it takes
// (TellRefusedKey); Enter moves on as Tab does; the focus selects the whole
// text.
void InstallEntryKeys(QLineEdit *box, const QString &extra);

// The number boxes of the dialogs that hold a chamber's value keep it within
// its limits: a value outside them shows its message (OutsideLimitsText, `what`
// the box's caption) once the box is left for another box or OK, and the
// focus goes back to the box, which keeps its text. Leaving it for Cancel or
// another window does not check it.
void InstallLimitsCheck(QLineEdit *box, const QString &what, const ValueLimits &limits);
// For OK: the first of `boxes` whose value lies outside its limits shows its
// message and takes the focus; false then, and the dialog stores nothing.
bool BoxesWithinLimits(std::initializer_list<QLineEdit *> boxes);

} // namespace kv
