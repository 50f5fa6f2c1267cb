#pragma once

#include "common/file_io.h"

#include <QColor>
#include <QString>

class QComboBox;
class QWidget;

namespace kv {

class FrmData;

inline const QString kPackagingThereTip =
    QStringLiteral(" There is Packaging Data -> Presentation ");
inline const QString kPackagingNoneTip = QStringLiteral(" No Packaging Data -> Creation ");

// Box colours of the special kinds of chamber.
inline const QColor kSpecialKindYellow = QColor(255, 255, 0);
inline const QColor kSpecialKindGreen = QColor(128, 255, 128);

// Puts ChamberRec on the data form: every box, list and option, the product
// bound to its catalogue record by name, the packaging marker, the entering
// air and surrounding temperatures, the load per person; writes the snapshot
// "DATAONE.ARX". Ends the program when the products catalogue is missing.
void ShowChamber(FrmData &form);

// Empties the record buffer ChamberRec (the per-person heats, the reserved
// fields and Client stay).
void ClearChamberRecord();

// What the wall-kind, insulation and product lists stand for: the entry
// shown, or, while the stored chamber's own is in no catalogue and nothing
// has been chosen in its place, the chamber's own (ChamberRec).
QString ShownWallKind(const FrmData &form);
QString ShownInsulation(const FrmData &form);
QString ShownProductName(const FrmData &form, const QComboBox &list);
// No entry of the form's lists stands for a chamber's unlisted one any more
// (a new chamber, lists filled again).
void ForgetUnlistedEntries(FrmData &form);

// The packaging records of the chamber on the form: every record takes its
// position as chamber number, the chamber's record decides the marker, the
// tooltip of Cmd_Sysk and PackagingDataExists; an incomplete record is
// rewritten blank. Returns the number of packaging records (0 without file).
// A blank record that cannot be written is told, or with `notCleared` put
// there (the file and the reason) for the caller to tell.
int CheckChamberPackaging(FrmData &form, int chamber, IoStatus *notCleared = nullptr);

// A number with thousands signs and no decimals ("#,##0"), at least
// `minDigits` digits ("#,#00" is 2); halves round away from zero.
QString FormatGrouped(double value, int minDigits = 1);

// Background of an entry box in every state (enabled or not).
void SetBoxBackground(QWidget *box, const QColor &colour);
// Back to the system's window colour.
void ResetBoxBackground(QWidget *box);
QColor BoxBackground(const QWidget *box);

} // namespace kv
