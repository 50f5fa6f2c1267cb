/*
 * Builds the message boxes that tell the user a record or a file was not written. The dialog
 * version puts together the reason and fixed closing words and hands them to the general one,
 * which turns the status's cause into advice on what stands at the path. Each box has the same
 * order: what failed, why, and what stays or can be done next. Nothing here writes or retries; the
 * caller's write has already been refused.
 */
#include "main/dialogs/record_writes.h"

#include "common/record_file.h"
#include "platform/msgbox.h"

#include <optional>

namespace kv {

namespace {

// What stands in the way at `path`, as a user puts it right.
struct Remedy
{
    QString state;     // how it is
    QString condition; // how it must be
    QString action;    // what to do
};

// Only causes the user can clear at the path itself get advice; for the others the result is empty
// and the box says just what stays and how to store again. Those are listed without a default, so
// a compiler that checks switches over enums can point out a new cause.
std::optional<Remedy> RemedyFor(IoCause cause, const QString &path)
{
    const QString name = QStringLiteral("\"%1\"").arg(path);
    switch (cause) {
    case IoCause::Link:
        return Remedy{name + QStringLiteral(" is a Link"), name + QStringLiteral(" is no Link"),
                      QStringLiteral("Remove the Link, or Replace it by a plain File")};
    case IoCause::NotPlainFile:
        return Remedy{name + QStringLiteral(" is no plain File"),
                      name + QStringLiteral(" is a plain File"),
                      QStringLiteral("Remove or Rename what stands there")};
    case IoCause::SecondName:
        return Remedy{name + QStringLiteral(" has another Name too"),
                      name + QStringLiteral(" has no other Name"),
                      QStringLiteral("Replace it by a Copy of its own")};
    case IoCause::None:
    case IoCause::HeldByAnother:
    case IoCause::AnotherUsers:
    case IoCause::KeptName:
    case IoCause::TooLarge:
    case IoCause::JournalStays:
    case IoCause::InputOutput:
    case IoCause::Absent:
    case IoCause::Damaged:
        break;
    }
    return std::nullopt;
}

// The remedy changes the last line. With `again` it names the condition to reach ("K, A once "F"
// is no Link: Remove the Link, ..."); without it, the state as it is ("K", then ""F" is a Link:
// Remove the Link, ...").
void Tell(const QString &what, const QString &why, const std::optional<Remedy> &remedy,
          const QString &kept, const QString &again)
{
    const QChar cr(13);
    QString last;
    if (const std::optional<Remedy> &r = remedy) {
        if (again.isEmpty())
            last = QStringLiteral("... ") + kept + QStringLiteral(" ...") + cr +
                   QStringLiteral("... ") + r->state + QStringLiteral(": ") + r->action +
                   QStringLiteral(" ...");
        else
            last = QStringLiteral("... ") + kept + QStringLiteral(", ") + again +
                   QStringLiteral(" once ") + r->condition + QStringLiteral(": ") + r->action +
                   QStringLiteral(" ...");
    } else {
        last = QStringLiteral("... ") + kept +
               (again.isEmpty() ? QString() : QStringLiteral(", ") + again) +
               QStringLiteral(" ...");
    }
    MsgBox(QStringLiteral("!! ") + what + QStringLiteral(" !!") + cr + why + cr + last,
           vbOKOnly | vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
}

} // namespace

QString RecordNotWrittenText(int record, const IoStatus &status)
{
    // The path is put in last, so a "%1" inside a file name is not taken for a placeholder.
    const QString text =
        QStringLiteral("Record %1 of \"%2\" cannot be written").arg(record).arg(status.path);
    // The record file's failure gives its reason apart from its name.
    const QString reason = status.reason.isEmpty() ? status.message : status.reason;
    return reason.isEmpty() ? text : text + QStringLiteral(": ") + reason;
}

void TellWriteFailed(const QString &what, const QString &why, const IoStatus &status,
                     const QString &kept, const QString &again)
{
    Tell(what, why, RemedyFor(status.cause, status.path), kept, again);
}

void TellDialogWriteFailed(const QString &what, int record, const IoStatus &status)
{
    TellWriteFailed(what, RecordNotWrittenText(record, status), status,
                    QStringLiteral("The Values stay in the Dialog"),
                    QStringLiteral("to be Stored with OK again"));
}

} // namespace kv
