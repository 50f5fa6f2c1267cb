/*
 * Builds the texts of the project-manager dialogs and shows them through MsgBox, beeping first.
 * MessagesCL takes its fixed wording from a table and turns the answer to a question into both a
 * return value and DialogAnswer in the shared program state. The other two messages have a single
 * OK button and report a name or a list file that failed, leaving that state alone.
 */
#include "main/managers/forms/messages_cl.h"

#include "common/code_page.h"
#include "main/state/program_state.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include "platform/sound.h"

namespace kv {

namespace {

const QString kCR = QStringLiteral("\n");
const QString kAttention = QStringLiteral("  ! !   ATTENTION   ! ! ");

enum Kind { Question, Warning, Notice };

struct Message
{
    const char *title; // nullptr: kAttention
    const char *text;
    Kind kind;
};

// The position is the message number less one, so an entry put in the middle would renumber those
// after it. Message 7 has no text here because MessagesCL builds it around the chosen name.
const Message kMessages[] = {
    {"... ADD PROJECT MANAGER's NAME IN LIST ...", "... Add NEW Name in List ?? ...", Question},
    {nullptr, "!! No Password !!", Notice},
    {nullptr, "!! WRONG Password !!", Notice},
    {"... DELETE A PROJECT MANAGER's NAME FROM THE LIST ...",
     "... Proceed with DELETION of < Selected > Name from List ?? ...", Warning},
    {nullptr, "... CANNOT Delete the one and only Record ...", Notice},
    {"... ADD CORRECTED PROJECT MANAGER's NAME IN LISTH ...", "... Proceed with Correction ?? ...",
     Question},
    {"... SELECT PROJECT MANAGER's NAME ...", nullptr, Question},
};

} // namespace

QByteArray CurrentListKey()
{
    return ListKey().toLatin1();
}

bool MessagesCL(int n, const QString &selectedProjectManager)
{
    // A number outside the table gives false with no beep, no box and DialogAnswer untouched; by
    // the return value alone a caller cannot tell this from No.
    if (n < 1 || n > 7)
        return false;
    const Message &m = kMessages[n - 1];
    DoubleBeep();
    const QString title = m.title ? QString::fromLatin1(m.title) : kAttention;
    QString text;
    if (n == 7)
        text = QStringLiteral("... Project Manager : ") + selectedProjectManager +
               QStringLiteral(" ...") + kCR + QStringLiteral("... YOU AGREE ??? ...") + kCR;
    else
        text = QString::fromLatin1(m.text) + kCR;
    int style = vbOKOnly | vbCritical;
    // Both kinds of question preselect the second button, No, so that a hasty Enter declines.
    if (m.kind == Question)
        style = vbYesNo | vbQuestion | vbDefaultButton2;
    else if (m.kind == Warning)
        style = vbYesNo | vbCritical | vbDefaultButton2;
    const int answer = MsgBox(text, style, title);
    if (m.kind == Notice)
        return false;
    State().DialogAnswer = answer == vbYes ? QStringLiteral("YES") : QStringLiteral("NO");
    return answer == vbYes;
}

void NameNotStoredMessage(const QString &lacking)
{
    QStringList letters;
    // Goes by code points, so a letter beyond the 16-bit range stays whole instead of splitting
    // into two surrogates; "AB" is listed as "A B".
    for (const char32_t c : lacking.toStdU32String())
        letters.append(QString::fromUcs4(&c, 1));
    DoubleBeep();
    MsgBox(QStringLiteral("!! The Name of the PROJECT MANAGER CANNOT be Stored as typed !!") + kCR +
               QStringLiteral("... The Letters < ") + letters.join(QLatin1Char(' ')) +
               QStringLiteral(" > are NOT in the Code Page of the Studies (") + CodePageName() +
               QStringLiteral(") ...") + kCR +
               QStringLiteral("... Pls. write them with other Letters ...") + kCR,
           vbOKOnly | vbExclamation, kAttention);
}

void ListFileFailedMessage(const IoStatus &status, bool writing)
{
    DoubleBeep();
    QString text = writing
                       ? QStringLiteral("!! The list of PROJECT MANAGERs could not be stored !!")
                       : QStringLiteral("!! The list of PROJECT MANAGERs cannot be read !!");
    text += kCR + status.message + kCR;
    if (writing)
        text += QStringLiteral("... The list is as it was ...") + kCR;
    MsgBox(text, vbOKOnly | vbCritical, kAttention);
}

} // namespace kv
