#pragma once

#include "common/file_io.h"
#include "main/records/chamber_record.h"
#include "main/records/companion_records.h"

#include <QList>
#include <QString>

class QCheckBox;

namespace kv {

// Similarity states of the shown chamber.
inline constexpr int16_t kSimilarityTemplate = -1;
inline constexpr int16_t kSimilarityMember = -11;
inline constexpr int16_t kSimilarityFree = 0;

// "SAMES.TMP": the links of the open study, or why they cannot be had
// (Missing: the study has no links yet; Unreadable).
Result<QList<SimilarityRecord>> ReadSimilarityLinks();
// The links, none when the file is missing or cannot be read: for callers
// that only look at them.
QList<SimilarityRecord> SimilarityLinksOrNone();
// Writes the links renumbered 1..n; with no link left the file is deleted.
IoStatus WriteSimilarityLinks(QList<SimilarityRecord> links);

// The first link naming the chamber decides (template tested first).
int16_t SimilarityStateOf(const QList<SimilarityRecord> &links, int chamber);
// SimilarityState for CurrentChamber.
void GetSimilarityState();

// Shows ChkUpd by the similarity state: template green and enabled, member
// greyed out, free hidden. The tick is left alone.
void ApplyChkUpdDisplayRule(QCheckBox &chk, int state);
// The data form's ChkUpd, registered by the form's installer, so dialogs and
// commands can apply the rule with the state in force. No-op when unset.
void SetChkUpdBox(QCheckBox *chk);
void ApplyChkUpdDisplayRule();

// True when the chamber is the template of a link.
bool IsSimilarityTemplate(const QList<SimilarityRecord> &links, int chamber);
// Refuses to make a template similar to another chamber: the message and
// AbortFlag -1; otherwise AbortFlag is left as it was.
void CheckSimilarityAllowed();
void MessagesSimilarity();
// Asks whether the current chamber, member of `currentTemplate`, becomes a
// member of `newTemplate`; "YES", "NO" or "CANCEL" in DialogAnswer.
void ConfirmSimilarityChange(int newTemplate, int currentTemplate);

// Chamber choices of the similarity dialog, without any box shown.
// A chosen member stands for its template; each hop is reported in `hops`.
int RedirectToTemplate(const QList<SimilarityRecord> &links, int choice,
                       QList<int> *hops = nullptr);
// Index of the link whose member is the chamber; -1 when none.
int FindMemberLink(const QList<SimilarityRecord> &links, int member);
// Links without those whose member is `member`, renumbered.
QList<SimilarityRecord> WithoutMember(const QList<SimilarityRecord> &links, int member);

// The links as they stand once chamber `deleted` is gone: its own link and
// the links of the chambers that followed it are dropped, and the numbers of
// the chambers above it move down one, as the chamber files do.
QList<SimilarityRecord> LinksAfterChamberDeleted(const QList<SimilarityRecord> &links, int deleted);

// A member's record after its template changed from `snapshot` to `tmpl`:
// only what changed is carried; area and volume follow the member's own
// dimensions.
ChamberRecord CarryTemplateChanges(const ChamberRecord &tmpl, const ChamberRecord &snapshot,
                                   ChamberRecord member);
// Carries the stored template ChamberRec (CurrentChamber) into its members'
// chamber, packaging and air-temperature records. Nothing unless the shown
// chamber is a template. A write that fails is told (the member and the
// file named) and the carrying stops there: its status is returned.
IoStatus PropagateTemplateChanges();
// Copies the template's packaging record to every member; the write that
// failed, which is told.
IoStatus CopyTemplatePackagingToMembers(int templateNo);

} // namespace kv
