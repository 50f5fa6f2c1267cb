#include "main/dialogs/delete_chamber.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "main/dialogs/dialog_support.h"
#include "main/dialogs/packaging.h"
#include "main/dialogs/similar_chambers.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "platform/msgbox.h"

namespace kv {

namespace {

template <typename Rec> QList<Rec> withoutPosition(const TypedRecordFile<Rec> &file, int d)
{
    QList<Rec> all = file.readAll();
    if (d >= 1 && d <= all.size())
        all.removeAt(d - 1);
    return all;
}

} // namespace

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

bool DeleteChamberFiles(int d)
{
    ProgramState &st = State();
    const ChamberFile chambers = ChamberWorkFile();
    const int n = chambers.count();
    if (d < 1 || d > n)
        return false;
    if (!ReplaceWithRewrittenCopy<ChamberRecord>(chambers, kChamberCopyName,
                                                 withoutPosition(chambers, d), &RenumberChamber))
        return false;
    st.ChamberCount = n - 1;
    st.DataChanged = kTrue;

    const AirTempsFile air = AirTempsWorkFile();
    if (air.exists())
        ReplaceWithRewrittenCopy<AirTempsRecord>(air, kAirTempsCopyName, withoutPosition(air, d),
                                                 &RenumberAirTemps);

    st.ChamberCount = chambers.count();
    const int show = d <= st.ChamberCount ? d : st.ChamberCount;
    st.ChamberRec = chambers.read(show);
    st.CurrentChamber = show;

    DeletePackagingRecord(d, n);
    return true;
}

void DeleteCurrentChamber()
{
    if (!ChamberWorkFile().exists())
        return;
    ConfirmDeleteChamber();
    if (Common().AbortFlag == -1) {
        Common().AbortFlag = 0;
        return;
    }
    if (!DeleteChamberFiles(State().CurrentChamber))
        return;
    if (AppHooks().ShowChamber)
        AppHooks().ShowChamber();
    if (AppHooks().GetSimilarityState)
        AppHooks().GetSimilarityState();
    else {
        GetSimilarityState();
        ApplyChkUpdDisplayRule();
    }
}

} // namespace kv
