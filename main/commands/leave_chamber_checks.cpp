// The checks that come before a command leaves the chamber on the data form.
#include "main/commands/commands.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "main/dataform/entry_validation.h"
#include "main/dataform/frm_data.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QLineEdit>
#include <QPushButton>

namespace kv {

namespace {

// The boxes checked for repeated decimal signs, in the order of checking.
QList<QLineEdit *> DecimalBoxes(FrmData &f)
{
    return {f.Txt21, f.Txt22, f.Txt31, f.Txt32, f.Txt51, f.Txt52, f.Txt53,
            f.Txt54, f.Txt55, f.Txt56, f.Txt61, f.Txt62, f.Txt71, f.Txt81};
}

QLineEdit *BoxOfField(FrmData &f, int fieldId)
{
    switch (fieldId) {
    case 1:
        return f.Txt100;
    case 11:
        return f.Txt11;
    case 21:
        return f.Txt21;
    case 22:
        return f.Txt22;
    case 31:
        return f.Txt31;
    case 32:
        return f.Txt32;
    case 33:
        return f.Txt33;
    case 61:
        return f.Txt61;
    case 62:
        return f.Txt62;
    case 71:
        return f.Txt71;
    case 81:
        return f.Txt81;
    default:
        return nullptr;
    }
}

bool ChecksAgainAfterDialog(LeaveCommand c)
{
    return c == LeaveCommand::First || c == LeaveCommand::Prev || c == LeaveCommand::GoTo;
}

} // namespace

QString MeanTempPrompt(LeaveCommand command)
{
    switch (command) {
    case LeaveCommand::Calculate:
        return QStringLiteral(
            "... Pls. Set the < Mean Outdoor Temperature > of current Chamber ...");
    case LeaveCommand::PrintData:
        return QStringLiteral("... Pls. Set the < Mean Outdoor Teperature > of the Chamber ...");
    case LeaveCommand::First:
        return QStringLiteral("... Pls Set the < Mean Outdoor Temperature > of Chamber ...");
    default:
        return QStringLiteral("... Pls. Set the  < Mean Outdoor Temperature > of the Chamber ...");
    }
}

void CheckMeanTempSet()
{
    CommonState &c = Common();
    c.AbortFlag = 0;
    const AirTempsFile file = AirTempsWorkFile();
    if (!file.exists()) {
        c.AbortFlag = -1;
        return;
    }
    // A record made by the forced-k dialog (or another writer) before the
    // surroundings were given counts as none.
    const std::optional<AirTempsRecord> r = file.readExisting(State().CurrentChamber);
    c.AbortFlag = r && SurroundingsSet(*r) ? 0 : -1;
}

bool MeanTempSetOrAsked(FrmData &form, LeaveCommand command)
{
    CommonState &c = Common();
    CheckMeanTempSet();
    if (c.AbortFlag != -1) {
        c.AbortFlag = 0;
        return true;
    }
    c.AbortFlag = 0;
    MsgBox(MeanTempPrompt(command), vbCritical, QStringLiteral("...!! ATTENTION !!..."));
    form.CmdMean->setFocus();
    form.CmdMean->click();
    if (!ChecksAgainAfterDialog(command)) {
        c.AbortFlag = 0;
        return false;
    }
    CheckMeanTempSet();
    const bool set = c.AbortFlag == 0;
    c.AbortFlag = 0;
    return set;
}

LeaveCheck RunLeaveChamberChecks(FrmData &form, LeaveCommand command)
{
    CommonState &c = Common();
    ProgramState &s = State();
    c.AbortFlag = 0;

    for (QLineEdit *box : DecimalBoxes(form)) {
        CheckForDots(box->text());
        if (c.AbortFlag != 0) {
            c.AbortFlag = 0;
            Beeps(4);
            MsgBox(QStringLiteral("!!  ENTERING UNACCEPTABLE  !!"), vbInformation,
                   QStringLiteral("!!  ATTENTION  !!"));
            box->setFocus();
            return LeaveCheck::Failed;
        }
    }

    // Texts the records cannot hold are not stored with letters lost.
    const std::pair<QLineEdit *, QString> texts[] = {{form.Txt11, kChamberNameWords},
                                                     {form.Txt100, kTitleWords}};
    for (const auto &[box, words] : texts) {
        if (!TextFitsTheRecords(words, box->text())) {
            box->setFocus();
            return LeaveCheck::Failed;
        }
    }
    // Nor a value no chamber can have, typed where no leaving checked it.
    if (QWidget *box = CheckEntryLimits(form)) {
        box->setFocus();
        return LeaveCheck::Failed;
    }

    s.ChamberCount = CountChambers();
    const bool isNew = s.CurrentChamber > s.ChamberCount;
    const bool reportsAlways = command == LeaveCommand::Calculate ||
                               command == LeaveCommand::PrintData ||
                               command == LeaveCommand::Next || command == LeaveCommand::SaveAs;
    // A new chamber left incomplete is not reported: the command asks what
    // becomes of it, and its surrounding temperatures are asked for only
    // when it is to be stored.
    if (!reportsAlways && isNew) {
        c.AbortFlag = 0;
        CheckMissingData(form);
        if (c.AbortFlag != 0) {
            c.AbortFlag = 0;
            return LeaveCheck::IncompleteNew;
        }
    }

    if (!MeanTempSetOrAsked(form, command))
        return LeaveCheck::Failed;

    c.AbortFlag = 0;
    CheckMissingData(form);
    if (c.AbortFlag == 0)
        return LeaveCheck::Passed;
    MessagesMissingData();
    if (QLineEdit *box = BoxOfField(form, s.FieldId))
        box->setFocus();
    c.AbortFlag = 0;
    if (command == LeaveCommand::Next)
        s.FieldId = 0;
    return LeaveCheck::Failed;
}

} // namespace kv
