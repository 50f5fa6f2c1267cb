/*
 * Keeps the links between template chambers and the member chambers that follow them, and carries
 * a template's data to its members. The link helpers work on lists in memory and return changed
 * copies; reading and writing the links file is separate, so a caller reads, edits and then
 * writes. The state of the current chamber is worked out from the links and held in the program
 * state, where both the check box rule and the carrying look it up. It must therefore be refreshed
 * after the links or the current chamber change. Carrying goes through chamber records, then
 * packaging, then air temperatures, and ends at the first write that fails.
 */
#include "main/dialogs/similar_chambers.h"

#include "common/common_state.h"
#include "common/program_folder.h"
#include "common/record_bytes.h"
#include "common/record_file.h"
#include "main/dialogs/dialog_support.h"
#include "main/dialogs/packaging.h"
#include "main/dialogs/record_writes.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QPointer>

#include <algorithm>

namespace kv {

namespace {

// The QPointer becomes null by itself when the check box is destroyed, so applying the rule after
// the form has closed finds no box instead of a dangling pointer.
QPointer<QCheckBox> &ChkUpdSlot()
{
    static QPointer<QCheckBox> box;
    return box;
}

// A template's data that did not reach a member: said once, and the carrying
// stops, since what refused this write refuses the next ones too.
void TellNotCarried(int templateNo, int member, int record, const IoStatus &why)
{
    TellWriteFailed(QStringLiteral("The Data of Chamber No %1 have NOT BEEN CARRIED to its "
                                   "Similar Chamber No %2")
                        .arg(templateNo)
                        .arg(member),
                    RecordNotWrittenText(record, why), why,
                    QStringLiteral("The Similar Chambers not reached keep their earlier Values"));
}

} // namespace

Result<QList<SimilarityRecord>> ReadSimilarityLinks()
{
    return SimilarityWorkFile().readRecords();
}

// A failed read and a study without links look the same here. A caller that edits the links and
// writes them back needs ReadSimilarityLinks instead, or a read error would replace the stored
// links with an almost empty list.
QList<SimilarityRecord> SimilarityLinksOrNone()
{
    Result<QList<SimilarityRecord>> links = ReadSimilarityLinks();
    return links ? std::move(*links.value) : QList<SimilarityRecord>();
}

IoStatus WriteSimilarityLinks(QList<SimilarityRecord> links)
{
    return ReplaceWithRewrittenCopy<SimilarityRecord>(SimilarityWorkFile(), kSimilarityCopyName,
                                                      std::move(links), &RenumberSimilarity, true);
}

// The order of the links matters for a chamber named in several. With member 2 of template 1 first
// and member 3 of template 2 after it, chamber 2 counts as a member, since the first link already
// answers.
int16_t SimilarityStateOf(const QList<SimilarityRecord> &links, int chamber)
{
    for (const SimilarityRecord &r : links) {
        if (r.TemplateNo == chamber)
            return kSimilarityTemplate;
        if (r.MemberNo == chamber)
            return kSimilarityMember;
    }
    return kSimilarityFree;
}

void GetSimilarityState()
{
    State().SimilarityState = SimilarityStateOf(SimilarityLinksOrNone(), State().CurrentChamber);
}

void ApplyChkUpdDisplayRule(QCheckBox &chk, int state)
{
    if (state == kSimilarityTemplate) {
        chk.setVisible(true);
        chk.setEnabled(true);
        chk.setStyleSheet(QStringLiteral("QCheckBox { background-color: rgb(0, 255, 0); }"));
    } else if (state == kSimilarityMember) {
        chk.setVisible(true);
        // Clears the green left from an earlier template state; the box is reused as the user
        // moves between chambers.
        chk.setStyleSheet(QString());
        chk.setEnabled(false);
    } else {
        chk.setVisible(false);
    }
}

void SetChkUpdBox(QCheckBox *chk)
{
    ChkUpdSlot() = chk;
}

void ApplyChkUpdDisplayRule()
{
    if (QCheckBox *chk = ChkUpdSlot())
        ApplyChkUpdDisplayRule(*chk, State().SimilarityState);
}

bool IsSimilarityTemplate(const QList<SimilarityRecord> &links, int chamber)
{
    return std::any_of(links.begin(), links.end(),
                       [chamber](const SimilarityRecord &r) { return r.TemplateNo == chamber; });
}

void CheckSimilarityAllowed()
{
    if (IsSimilarityTemplate(SimilarityLinksOrNone(), State().CurrentChamber)) {
        MessagesSimilarity();
        Common().AbortFlag = -1;
    }
}

void MessagesSimilarity()
{
    const QString c = QString::number(State().CurrentChamber);
    const int ruler =
        QStringLiteral(
            "... ALL Chambers Similar to this one, will be Similar to another Chamber ...")
            .size();
    // Pads a line by half its difference from the ruler's 76 characters: a line of 60 gets 8
    // spaces. The absolute value keeps the count from going negative for a line longer than the
    // ruler.
    auto centred = [ruler](const QString &line, int n) {
        return QString(std::abs(ruler - n) / 2, QLatin1Char(' ')) + line;
    };
    const QString l1 = QStringLiteral("!! There ALREADY exist Chambers, that are Similar with "
                                      "Chamber Νο < ") +
                       c + QStringLiteral(" > !!");
    const QStringList middle = {
        QStringLiteral(
            "... It is NOT possible for this Chamber to be simolar to another Chamber ..."),
        QStringLiteral("... First of all Chamber < ") + c +
            QStringLiteral(" > MUST STOP being a < Template> Chamber ..."),
        QStringLiteral("... This can be achieved ONLY IF all Chambers Similar to this Chamber, "
                       "become Similar to some ANOTHER CHAMBER ..."),
    };
    const QString last = QStringLiteral("... or Similar to THEMSELVES !! ...");
    QString text = centred(l1, static_cast<int>(l1.size())) + kLineBreak;
    for (const QString &m : middle)
        text += centred(m, static_cast<int>(m.size()) + 1) + kLineBreak;
    text += centred(last, static_cast<int>(last.size()));
    WarningBeeps();
    MsgBox(text, vbExclamation,
           QStringLiteral("  ! !   ATTENTION : Similarity of Chamber Νο < ") + c +
               QStringLiteral(" >   ! ! "));
}

void ConfirmSimilarityChange(int newTemplate, int currentTemplate)
{
    const QString l1 = QStringLiteral("!! Current Chamber Νο < ") +
                       QString::number(State().CurrentChamber) +
                       QStringLiteral(" >, is - already - similar to Chamber Νο < ") +
                       QString::number(currentTemplate) + QStringLiteral(" > !!");
    const QString l2 = QStringLiteral("Do you want to proceed in < Similarity Change > ?");
    WarningBeeps();
    // The third button, Cancel, is the default, so pressing Enter without reading does not change
    // the similarity. An answer other than Yes or No is stored as "CANCEL".
    const int answer = MsgBox(l1 + kLineBreak + CentredUnder(l1, l2),
                              vbYesNoCancel | vbCritical | vbDefaultButton3,
                              QStringLiteral("  ! !   ATTENTION : Similarity with Chamber Νο < ") +
                                  QString::number(newTemplate) + QStringLiteral(" >   ! ! "));
    State().DialogAnswer = answer == vbYes  ? QStringLiteral("YES")
                           : answer == vbNo ? QStringLiteral("NO")
                                            : QStringLiteral("CANCEL");
}

// Makes one pass and goes on with the new choice from the next link. With member 5 of template 3
// followed by member 3 of template 1, choice 5 becomes 3 and then 1, and `hops` gets 3 and 1. With
// those links the other way round it stops at 3. The single pass also means that links forming a
// circle cannot keep it running. A choice that is no member comes back unchanged.
int RedirectToTemplate(const QList<SimilarityRecord> &links, int choice, QList<int> *hops)
{
    for (const SimilarityRecord &r : links) {
        if (r.MemberNo == choice) {
            choice = r.TemplateNo;
            if (hops)
                hops->append(choice);
        }
    }
    return choice;
}

int FindMemberLink(const QList<SimilarityRecord> &links, int member)
{
    for (int i = 0; i < links.size(); ++i)
        if (links[i].MemberNo == member)
            return i;
    return -1;
}

QList<SimilarityRecord> WithoutMember(const QList<SimilarityRecord> &links, int member)
{
    QList<SimilarityRecord> kept;
    for (const SimilarityRecord &r : links)
        if (r.MemberNo != member)
            kept.append(r);
    // EntryNo is the link's position counted from 1, so dropping a link means numbering the rest
    // again.
    for (int i = 0; i < kept.size(); ++i)
        kept[i].EntryNo = static_cast<int16_t>(i + 1);
    return kept;
}

// With chamber 3 deleted, a link of member 5 to template 3 is dropped, while member 5 of template
// 2 becomes member 4 of template 2. Each link is a copy, so the caller's list stays as it was.
QList<SimilarityRecord> LinksAfterChamberDeleted(const QList<SimilarityRecord> &links, int deleted)
{
    QList<SimilarityRecord> kept;
    for (SimilarityRecord r : links) {
        if (r.MemberNo == deleted || r.TemplateNo == deleted)
            continue;
        if (r.MemberNo > deleted)
            --r.MemberNo;
        if (r.TemplateNo > deleted)
            --r.TemplateNo;
        kept.append(r);
    }
    for (int i = 0; i < kept.size(); ++i)
        kept[i].EntryNo = static_cast<int16_t>(i + 1);
    return kept;
}

// `t` is the template now, `s` the template before the edit and `m` the member. The macro compares
// `t` with `s`, not with `m`, so a value the member has of its own survives as long as the
// template's did not change. If the template's temperature goes from 0 to 2, a member at 5 becomes
// 2; if it was 2 before as well, the member stays at 5.
ChamberRecord CarryTemplateChanges(const ChamberRecord &t, const ChamberRecord &s, ChamberRecord m)
{
#define KV_CARRY(field)                                                                            \
    if (t.field != s.field)                                                                        \
    m.field = t.field
    KV_CARRY(UsageCoef);
    KV_CARRY(SpaceTemp);
    KV_CARRY(SpaceRH);
    const bool dimensions = t.SpaceLength != s.SpaceLength || t.SpaceWidth != s.SpaceWidth ||
                            t.SpaceHeight != s.SpaceHeight;
    KV_CARRY(SpaceLength);
    KV_CARRY(SpaceWidth);
    KV_CARRY(SpaceHeight);
    // Runs after the three dimensions are carried, as it needs the member's new ones. When only
    // the template's length changes, from 4 to 5, a member 3 wide and 2 high gets area 15 and
    // volume 30.
    if (dimensions) {
        // The member's own floor and volume, not the template's: the
        // member's other dimensions may differ.
        m.SpaceArea = m.SpaceLength * m.SpaceWidth;
        m.SpaceVolume = m.SpaceArea * m.SpaceHeight;
    }
    // The kind and its place in the list move together, so the two cannot come to name different
    // entries. Insulation and fluctuation below are paired in the same way.
    if (t.WallKind != s.WallKind) {
        m.WallKind = t.WallKind;
        m.WallListIndex = t.WallListIndex;
    }
    KV_CARRY(WallCM);
    if (t.Insulation != s.Insulation) {
        m.Insulation = t.Insulation;
        m.InsulationListIndex = t.InsulationListIndex;
    }
    m.InsulMM = t.InsulMM;
    KV_CARRY(Kappa);
    KV_CARRY(People);
    KV_CARRY(SensiblePerPerson);
    KV_CARRY(LatentPerPerson);
    KV_CARRY(Light);
    KV_CARRY(Appliances);
    KV_CARRY(PeopleTime);
    KV_CARRY(LightTime);
    KV_CARRY(AppliTime);
    KV_CARRY(OutAirDBTemp);
    KV_CARRY(OutAirRH);
    KV_CARRY(AirChanges);
    if (t.Fluctuat != s.Fluctuat) {
        m.Fluctuat = t.Fluctuat;
        m.FluctuatListIndex = t.FluctuatListIndex;
    }
    KV_CARRY(RedFactor);
    // The product number decides for the whole block: the name, heats and storage data belong to
    // that product, and carrying some without the others would mix two products in one record.
    if (t.ProdRecNo != s.ProdRecNo) {
        m.ProdRecNo = t.ProdRecNo;
        m.ProdCategory = t.ProdCategory;
        m.ProdName = t.ProdName;
        m.ProdFreezingPoint = t.ProdFreezingPoint;
        m.ProdSHAboveFP = t.ProdSHAboveFP;
        m.ProdSHBelowFP = t.ProdSHBelowFP;
        m.ProdLatentHeat = t.ProdLatentHeat;
        m.ProdSHRespiration = t.ProdSHRespiration;
        m.ProdFREStorageTemp = t.ProdFREStorageTemp;
        m.ProdFREStorageRH = t.ProdFREStorageRH;
        m.ProdFREStorageLife = t.ProdFREStorageLife;
        m.ProdFROStorageTemp = t.ProdFROStorageTemp;
        m.ProdFROStorageRH = t.ProdFROStorageRH;
        m.ProdFROStorageLife = t.ProdFROStorageLife;
    }
    KV_CARRY(ProdInsertTemp);
    KV_CARRY(DailyKG);
    KV_CARRY(CoolingTime);
    KV_CARRY(Reserved1);
    KV_CARRY(Reserved2);
    KV_CARRY(Reserved3);
    KV_CARRY(Reserved4);
    KV_CARRY(Reserved5);
#undef KV_CARRY
    return m;
}

// Relies on SimilarityState and ChamberRec being current for CurrentChamber. There is no rollback:
// members written before a failure keep the carried values, and the later steps are not started.
IoStatus PropagateTemplateChanges()
{
    ProgramState &st = State();
    if (st.SimilarityState != kSimilarityTemplate)
        return {};
    const int t = st.CurrentChamber;
    const QList<SimilarityRecord> links = SimilarityLinksOrNone();
    QList<int> members;
    // A link of the template to itself is left out, so its own records are not rewritten from
    // themselves.
    for (const SimilarityRecord &r : links)
        if (r.TemplateNo == t && r.MemberNo != t)
            members.append(r.MemberNo);
    if (members.isEmpty())
        return {};

    const ChamberFile chambers = ChamberWorkFile();
    st.ChamberCount = chambers.count();
    // Without a snapshot every field counts as changed.
    const ChamberRecord snapshot = ReadChamberSnapshot().value_or(ChamberRecord{});
    for (int m : members) {
        // Members are found by the chamber number inside the record, not by its position. The scan
        // goes on after a match, so a second record with the same number is updated too, each one
        // getting its own position as RecordNumber.
        for (int i = 1; i <= st.ChamberCount; ++i) {
            ChamberRecord rec2 = chambers.read(i);
            if (rec2.SpaceNumber != m)
                continue;
            rec2.RecordNumber = static_cast<int16_t>(i);
            const IoStatus w =
                WriteRecordOf(chambers, i, CarryTemplateChanges(st.ChamberRec, snapshot, rec2));
            if (!w) {
                TellNotCarried(t, m, i, w);
                return w;
            }
        }
    }

    // Links to chambers that are not stored (damaged files) get no records.
    if (IoStatus copied = CopyTemplatePackagingToMembers(t); !copied)
        return copied;
    const AirTempsFile air = AirTempsWorkFile();
    for (int m : members) {
        if (m < 1 || m > st.ChamberCount)
            continue;
        // The member's own record is read, and the entering temperature follows its own mean
        // temperature: 2 gives 5, 22 stays 22 and 45 gives 40.
        AirTempsRecord a = AirTempsOrUnset(air, m);
        a.ChamberNo = a.ChamberNo2 = static_cast<int16_t>(m);
        // Held within the air tables' range.
        a.EnteringAirTemp = std::clamp<int16_t>(ToInteger(a.MeanTemp), 5, 40);
        if (const IoStatus w = WriteRecordOf(air, m, a); !w) {
            TellNotCarried(t, m, m, w);
            return w;
        }
    }
    return {};
}

// Copies the record whole, without comparing it with a snapshot, so the members' own packaging is
// replaced. Only the chamber number is set for each member. Links to the template itself and to
// chambers outside 1..count are passed over.
IoStatus CopyTemplatePackagingToMembers(int templateNo)
{
    if (!SimilarityWorkFile().exists())
        return {};
    const int count = CountChambers();
    const PackagingRecord tmpl = ReadPackagingRecord(templateNo);
    for (const SimilarityRecord &r : SimilarityLinksOrNone()) {
        if (r.TemplateNo != templateNo || r.MemberNo == templateNo || r.MemberNo < 1 ||
            r.MemberNo > count)
            continue;
        PackagingRecord p = tmpl;
        p.ChamberNo = r.MemberNo;
        if (const IoStatus w = WritePackagingRecord(r.MemberNo, p); !w) {
            TellNotCarried(templateNo, r.MemberNo, r.MemberNo, w);
            return w;
        }
    }
    return {};
}

} // namespace kv
