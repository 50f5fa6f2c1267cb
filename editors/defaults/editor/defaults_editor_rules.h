#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace kv {

// The defaults editor is the main program's dialog and the only window of
// Defaults_NIMBO; the two differ in a few texts and in what closes it.
enum class DefaultsBuild { MainProgram, Standalone };

// ---- texts ----

QString FrmDefCaption();                       // window title, both builds
QString QuitCaption(DefaultsBuild build);      // CmdQuit
QString UpdateCaption(DefaultsBuild build);    // CmdUpdate
QString Label16Text(DefaultsBuild build);      // the pre-chamber cool-down time
QString UpdatedFlashText(DefaultsBuild build); // LblUpd1, LblUpd2
QString DefaultsFlashText();                   // LblDef1, LblDef2 (Greek in both)
// A wall whose name holds the marker is a panel (case matters).
QString PanelMarker(DefaultsBuild build);
// Whether the build takes the wall of that name for a panel: the main
// program by its marker alone, as its data form and calculation do;
// Defaults_NIMBO by its Greek marker and by the English one of the shipped
// catalogue too, so that both programs store the same defaults from it.
bool IsPanelWallName(DefaultsBuild build, const QString &name);

// The load units of CboUnits, in their order.
QStringList LoadUnitWords();

// ---- wrong entries ----

// Codes of Messages: the box the value came from.
enum MessageCode : int { kMsgHumidity = 12, kMsgProductCooling = 81, kMsgPreChamberCooling = 85 };
QString WrongEntryTitle();
// The line of a code, without the carriage return the box adds; "" for an
// unknown code.
QString WrongEntryText(int code);
// A list whose text is none of its entries: no file takes the value.
QString NotInListText(const QString &typed);
// A typed insulation thickness that is no whole number of mm.
QString NotAThicknessText(const QString &typed);
// Defaults that name catalogue lines no longer there, a DefaultsGoneLine
// each.
QString DefaultsGoneText(const QStringList &lines);
// A set of files that could not be written; `why` names the file.
QString WriteFailedTitle();
QString WriteFailedText(const QString &why);
// The form refuses to open: another defaults editor holds the program
// folder (`holder` names it when known), the folder cannot be written, or a
// file that is there cannot be read (`why` names the folder or the file).
QString EditedElsewhereText(const QString &holder = QString());
QString DefaultsFolderNotWritableText(const QString &why);
// The lock of the editor cannot be taken (`why` names its file and the
// system's reason).
QString DefaultsLockFailedText(const QString &why);
// Another program is writing the defaults at this moment (`holder` "" when
// not known).
QString DefaultsBeingSavedText(const QString &holder);
// The catalogues were saved by another program since the editor loaded its
// lists: the positions it would write name other lines now.
QString CataloguesChangedText();
QString FilesUnreadableText(const QString &why);

// ---- keys ----

// The characters a box or list accepts, as its key rule says. Digits are
// "0" to "9" only; Enter and Backspace pass wherever digits do.
enum class KeyRule {
    Digits,             // digits, Enter, Backspace
    DigitsDecimal,      // and the decimal sign
    DigitsDecimalMinus, // and "-"
    AnyButQuote,        // every character but the double quote the files can't carry
    Nothing,            // every character refused
};
bool KeyPasses(KeyRule rule, QChar c, QChar decimalSign);

// ---- numbers in the files ----

// Files carry "." as decimal sign whatever the locale; boxes show the
// locale's sign. Either sign in a file reads as the decimal sign.
QString BoxNumberText(const QString &fileText, QChar decimalSign);
QString FileNumberText(const QString &boxText, QChar decimalSign);
// A list entry or box text as a number: "." "," and the decimal sign all
// read as the decimal sign; the leading number counts, no number is 0.
double NumberOfText(const QString &text, QChar decimalSign);
// A wall λ as the lists show it: its first "." turned into the decimal sign.
QString ShownWallLambda(const QString &fileText, QChar decimalSign);

// ---- thickness lists ----

// The insulation that a panel of the given thickness takes, in mm: only the
// panel thicknesses of the table (20, 18, 15, 12, 10, 9, 8, 7, 6, 5, 4 cm)
// have one, ten mm a cm.
std::optional<double> PanelInsulationMm(double wallCm);
// First entry whose value equals `value`; -1 when none.
int EntryWithValue(const QStringList &entries, double value, QChar decimalSign);

// Insertion sort by numeric value, ascending; entries of equal value keep
// their order.
void SIsort(QStringList &values, QChar decimalSign);
// The same order as positions: result[k] is the old position of the entry
// that ends up at k.
QList<int> SortedOrder(const QStringList &values, QChar decimalSign);

// A typed thickness added to the list: the sorted entries, the position of
// the new entry and, for every old position, where its entry went.
struct ThicknessInsert
{
    QStringList entries;
    int newPosition = -1;
    QList<int> movedTo; // movedTo[old] = new
};
ThicknessInsert InsertThickness(const QStringList &entries, const QString &typed,
                                QChar decimalSign);
// A stored list position after the entries moved; one outside the old list
// stays as it was (it names no entry either way).
int RemapPosition(int position, const QList<int> &movedTo);

// The entry Remove leaves chosen when the entry at `removed` goes from a list
// of `countBefore` entries: the one that moves into its place, else the new
// last one, else none.
int PositionAfterRemove(int removed, int countBefore);

} // namespace kv
