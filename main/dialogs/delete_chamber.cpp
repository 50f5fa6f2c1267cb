/*
 * Deletes a chamber by rewriting the record files without its position, so that the chambers after
 * it move down and are renumbered. DeleteCurrentChamber asks through ConfirmDeleteChamber, which
 * answers in the shared AbortFlag, then calls DeleteChamberFiles and shows the chamber now
 * current. The chamber file goes first and its failure stops the deletion; later failures in the
 * air-temperature or packaging files are told but do not bring the chamber back.
 */
#include "main/dialogs/delete_chamber.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "main/dialogs/dialog_support.h"
#include "main/dialogs/packaging.h"
#include "main/dialogs/record_writes.h"
#include "main/dialogs/similar_chambers.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "platform/msgbox.h"

namespace kv {

namespace {

// Rewrites `file` without record d, or says why it cannot: a file that
// cannot be read is never rewritten (it would lose every record).
template <typename Rec>
IoStatus RewriteWithout(const TypedRecordFile<Rec> &file, const QString &copyName, int d,
                        const std::function<void(Rec &, int16_t)> &renumber)
{
    const Result<QList<Rec>> all = file.readRecords();
    if (!all)
        return all.status;
    QList<Rec> records = *all;
    // Chambers are numbered from 1 and the list from 0, so chamber 3 is entry 2. A companion file
    // too short to hold record d loses nothing but is still rewritten.
    if (d >= 1 && d <= records.size())
        records.removeAt(d - 1);
    if (IoStatus s = ReplaceWithRewrittenCopy<Rec>(file, copyName, std::move(records), renumber);
        !s)
        return IoStatus::Fail(IoError::WriteFailed,
                              QStringLiteral("%1 cannot be rewritten").arg(file.path()), s.cause,
                              s.path.isEmpty() ? file.path() : s.path);
    return {};
}

void TellNotDeleted(const QString &what, const IoStatus &why, const QString &kept)
{
    TellWriteFailed(what, why.message, why, kept);
}

} // namespace

void TellPackagingNotDeleted(int chamber, const IoStatus &why)
{
    TellNotDeleted(
        QStringLiteral("The Packaging of Chamber No %1 has NOT BEEN DELETED").arg(chamber), why,
        QStringLiteral("The Chambers after it have the Packaging of the one before "
                       "them: Check them"));
}

void ConfirmDeleteChamber()
{
    const QString l1 = QStringLiteral("!! Chamber Νο : < ") + TrimStr(State().CurrentChamber) +
                       QStringLiteral(" >, WILL BE DELETED !!");
    const QString l2 = QStringLiteral("Proceed with Deleting ??");
    WarningBeeps();
    const int answer =
        MsgBox(l1 + kLineBreak + CentredUnder(l1, l2), vbYesNo | vbCritical | vbDefaultButton2,
               QStringLiteral("  ! !   ΠΡΟΣΟΧΗ   ! ! "));
    Common().AbortFlag = answer == vbYes ? 0 : -1;
}

IoStatus DeleteChamberFiles(int d)
{
    ProgramState &st = State();
    const ChamberFile chambers = ChamberWorkFile();
    // The count before the deletion is kept because DeletePackagingRecord needs it at the end,
    // when the chamber file is already one shorter.
    const int n = chambers.count();
    if (d < 1 || d > n)
        return IoStatus::Fail(IoError::Short,
                              QStringLiteral("%1 has no record %2").arg(chambers.path()).arg(d),
                              IoCause::Absent, chambers.path());
    if (const IoStatus w =
            RewriteWithout<ChamberRecord>(chambers, kChamberCopyName, d, &RenumberChamber);
        !w) {
        TellNotDeleted(QStringLiteral("Chamber No %1 has NOT BEEN DELETED").arg(d), w,
                       QStringLiteral("The Chamber stays as it was"));
        return w;
    }
    st.ChamberCount = n - 1;
    st.DataChanged = kTrue;

    const AirTempsFile air = AirTempsWorkFile();
    // A project without an air-temperature file is no failure; there is just nothing to remove.
    if (air.exists()) {
        if (const IoStatus w =
                RewriteWithout<AirTempsRecord>(air, kAirTempsCopyName, d, &RenumberAirTemps);
            !w)
            TellNotDeleted(QStringLiteral("The Surrounding Temperatures of Chamber No %1 have NOT "
                                          "BEEN DELETED")
                               .arg(d),
                           w,
                           QStringLiteral("The Chambers after it have the Surrounding "
                                          "Temperatures of the one before them: Check them"));
    }

    st.ChamberCount = chambers.count();
    // Deleting chamber 3 of 5 shows 3, the former 4; deleting 5 of 5 shows 4, the new last one.
    const int show = d <= st.ChamberCount ? d : st.ChamberCount;
    st.ChamberRec = chambers.read(show);
    st.CurrentChamber = show;

    // The chamber is already gone at this point, so a packaging failure is told and the method
    // still returns success, letting the caller refresh the display.
    if (const IoStatus w = DeletePackagingRecord(d, n); !w)
        TellPackagingNotDeleted(d, w);
    return {};
}

void DeleteCurrentChamber()
{
    if (!ChamberWorkFile().exists())
        return;
    ConfirmDeleteChamber();
    // The flag is put back to 0, so that a No to this question is not taken for an abort by code
    // that reads it later.
    if (Common().AbortFlag == -1) {
        Common().AbortFlag = 0;
        return;
    }
    if (!DeleteChamberFiles(State().CurrentChamber))
        return;
    // Shown only now, when CurrentChamber and ChamberRec already stand for the chamber that took
    // the place.
    if (AppHooks().ShowChamber)
        AppHooks().ShowChamber();
    // An installed hook replaces the two direct calls below; without one the state is worked out
    // first and the display rule applied after it.
    if (AppHooks().GetSimilarityState)
        AppHooks().GetSimilarityState();
    else {
        GetSimilarityState();
        ApplyChkUpdDisplayRule();
    }
}

} // namespace kv
