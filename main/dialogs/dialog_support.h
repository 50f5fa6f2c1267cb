#pragma once

#include <QDialog>
#include <QString>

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
// character is dropped; Enter moves on as Tab does; the focus selects the
// whole text.
void InstallEntryKeys(QLineEdit *box, const QString &extra);

} // namespace kv
