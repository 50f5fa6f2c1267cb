/*
 * Supplies the defaults editor with its texts, key filter, number conversion and thickness-list
 * arithmetic, all as functions without widgets, files or stored state. The build and the decimal
 * sign come in with each call. Text from a file is turned into box text for display and back to
 * "." for storing, while comparisons and sorting go through NumberOfText, so either sign gives the
 * same value. List positions are what the defaults store, so a change to the thickness list yields
 * a map from old to new positions along with the sorted entries.
 */
#include "editors/defaults/editor/defaults_editor_rules.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// Line separator inside the message texts.
const QChar kCR(13);

bool Standalone(DefaultsBuild build)
{
    return build == DefaultsBuild::Standalone;
}

// ASCII digits only: QChar::isDigit would also accept digits of other scripts, which the number
// reading here does not take.
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

QString FrmDefCaption()
{
    return QStringLiteral("SETTING DEFAULT VALUES Of PROGRAM < Kelvara NIMBO >");
}

QString QuitCaption(DefaultsBuild build)
{
    return Standalone(build) ? QStringLiteral("Έξοδος") : QStringLiteral("Close Form");
}

QString UpdateCaption(DefaultsBuild build)
{
    return Standalone(build) ? QStringLiteral("Ενημέρωση Αρχείων") : QStringLiteral("Files Update");
}

QString Label16Text(DefaultsBuild build)
{
    return Standalone(build) ? QStringLiteral("Επιθυμητός Χρόνος Ψύξης Προθαλάμου, [Ώρες] : ")
                             : QStringLiteral("Pre-Chamber's Target Cooling Down Time, [Hours] : ");
}

QString UpdatedFlashText(DefaultsBuild build)
{
    return Standalone(build) ? QStringLiteral("!! ΕΝΗΜΕΡΩΘΗΚΑΝ ΤΑ ΑΡΧΕΙΑ ΤΩΝ ΤΙΜΩΝ !!")
                             : QStringLiteral("!! DEFAULT VALUS FILES HAVE BEEN UPDATED !!");
}

QString DefaultsFlashText()
{
    return QStringLiteral("!! ΕΝΗΜΕΡΩΘΗΚΑΝ ΟΙ ΕΞ ΟΡΙΣΜΟΥ ΤΙΜΕΣ !!");
}

QString PanelMarker(DefaultsBuild build)
{
    return Standalone(build) ? QStringLiteral("ΠΑΝΕΛ ΠΟΛΥΟΥΡΕΘΑΝΗΣ")
                             : QStringLiteral("POLYURETHANE PANEL");
}

// For the main program both tests look for the same marker, so the second adds nothing; only
// Defaults_NIMBO gains a second accepted marker.
bool IsPanelWallName(DefaultsBuild build, const QString &name)
{
    return name.contains(PanelMarker(build)) ||
           name.contains(PanelMarker(DefaultsBuild::MainProgram));
}

// The form selects the stored unit by its index in this list, so the spelling must match the
// stored choice exactly; a word not found gives -1, no selection.
QStringList LoadUnitWords()
{
    return {QStringLiteral("Watts"), QStringLiteral("Kw"), QStringLiteral("Kcal/h"),
            QStringLiteral("Btu/h"), QStringLiteral("RT")};
}

QString WrongEntryTitle()
{
    return QStringLiteral("  ! !   ATTENTION : WRONG ENTERING   ! ! ");
}

QString WrongEntryText(int code)
{
    switch (code) {
    case kMsgHumidity:
        return QStringLiteral(
            "...  Ambient Relative Humidity CANNOT be ZERO or BIGGER than 100 ...");
    case kMsgProductCooling:
        return QStringLiteral("...  Product's Cooling Down Time CANNOT be ZERO ...");
    case kMsgPreChamberCooling:
        return QStringLiteral("...  Pre-Chamer's Cooling Down Time CANNOT be ZERO ...");
    default:
        return QString();
    }
}

QString NotInListText(const QString &typed)
{
    return QStringLiteral("...  The Value < ") + typed.trimmed() +
           QStringLiteral(" > is NOT in the List and CANNOT be Stored ...") + kCR +
           QStringLiteral("...  Please Choose a Value from the List ...");
}

QString NotAThicknessText(const QString &typed)
{
    return QStringLiteral("...  < ") + typed.trimmed() +
           QStringLiteral(" > is NOT an Insulation Thickness in [mm] ...");
}

// Expects at least one line: an empty list would leave a blank line between the two sentences.
QString DefaultsGoneText(const QStringList &lines)
{
    return QStringLiteral("!! Default Values of DEFAULT_NIMBO.DEF NO LONGER EXIST !!") + kCR +
           lines.join(kCR) + kCR +
           QStringLiteral("... They are shown Empty: Choose them again and Make the Defaults ...");
}

QString WriteFailedTitle()
{
    return QStringLiteral("!!  ATTENTION  !!");
}

QString WriteFailedText(const QString &why)
{
    return QStringLiteral("...  The Files of Default Values were NOT Updated  ...") + kCR + why;
}

// An unknown holder drops its whole line, carriage return included, so no gap shows. The
// parentheses around the conditional are needed because + binds tighter than ?:.
QString EditedElsewhereText(const QString &holder)
{
    return QStringLiteral("!! DEFAULT VALUES are being EDITED by another Program !!") + kCR +
           (holder.isEmpty() ? QString()
                             : QStringLiteral(" ( ") + holder + QStringLiteral(" )") + kCR) +
           QStringLiteral(" ... Close it First and try again ...");
}

QString DefaultsFolderNotWritableText(const QString &why)
{
    return QStringLiteral(
               "!! DEFAULT VALUES cannot be EDITED : the Program Folder cannot be WRITTEN !!") +
           kCR + why;
}

QString DefaultsLockFailedText(const QString &why)
{
    return QStringLiteral("!! DEFAULT VALUES cannot be EDITED : their LOCK cannot be TAKEN !!") +
           kCR + why;
}

QString DefaultsBeingSavedText(const QString &holder)
{
    return QStringLiteral("!! DEFAULT VALUES are being SAVED by another Program !!") + kCR +
           (holder.isEmpty() ? QString()
                             : QStringLiteral(" ( ") + holder + QStringLiteral(" )") + kCR) +
           QStringLiteral(" ... Nothing was Saved : try again ...");
}

QString CataloguesChangedText()
{
    return QStringLiteral("!! WALLS & INSULATION Data were CHANGED by another Program !!") + kCR +
           QStringLiteral(" ... since the DEFAULT VALUES were opened : their Lists are OLD ...") +
           kCR +
           QStringLiteral(" ... Nothing was Saved : Close and open the DEFAULT VALUES again ...");
}

QString FilesUnreadableText(const QString &why)
{
    return QStringLiteral("!! The Files of DEFAULT VALUES cannot be OPENED !!") + kCR + why;
}

bool KeyPasses(KeyRule rule, QChar c, QChar decimalSign)
{
    // 13 is Enter and 8 is Backspace, which arrive as characters and would otherwise be refused
    // with the letters.
    const bool digitKeys = IsDigit(c) || c == QChar(13) || c == QChar(8);
    switch (rule) {
    case KeyRule::Digits:
        return digitKeys;
    case KeyRule::DigitsDecimal:
        return digitKeys || c == decimalSign;
    case KeyRule::DigitsDecimalMinus:
        return digitKeys || c == decimalSign || c == u'-';
    case KeyRule::AnyButQuote:
        return c != u'"';
    case KeyRule::Nothing:
        return false;
    }
    return false;
}

// Replaces every "." and ",": with a decimal sign of ",", "0.035" becomes "0,035". Whichever
// replacement matches the sign itself changes nothing.
QString BoxNumberText(const QString &fileText, QChar decimalSign)
{
    QString t = fileText;
    t.replace(u'.', decimalSign);
    t.replace(u',', decimalSign);
    return t;
}

QString FileNumberText(const QString &boxText, QChar decimalSign)
{
    QString t = boxText;
    t.replace(decimalSign, u'.');
    return t;
}

double NumberOfText(const QString &text, QChar decimalSign)
{
    QString t = text.trimmed();
    t.replace(decimalSign, u'.');
    t.replace(u',', u'.');
    if (t.count(u'.') > 1)
        return 0; // two decimal signs read as no number, as CeeDbl reads them
    // The leading number: sign, digits, one point.
    qsizetype end = 0;
    if (end < t.size() && (t[end] == u'-' || t[end] == u'+'))
        ++end;
    while (end < t.size() && (IsDigit(t[end]) || t[end] == u'.'))
        ++end;
    bool ok = false;
    const double v = t.left(end).toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0;
}

// Unlike BoxNumberText, changes one point and leaves commas alone: "1.2.3" becomes "1,2.3" when
// the sign is ",".
QString ShownWallLambda(const QString &fileText, QChar decimalSign)
{
    QString t = fileText;
    const qsizetype at = t.indexOf(u'.');
    if (at >= 0)
        t[at] = decimalSign;
    return t;
}

// The match is exact, with no rounding to the nearest panel: 8 gives 80 mm, 7.5 gives none.
std::optional<double> PanelInsulationMm(double wallCm)
{
    static const int kPanelCm[] = {20, 18, 15, 12, 10, 9, 8, 7, 6, 5, 4};
    for (int cm : kPanelCm)
        if (wallCm == cm)
            return cm * 10.0;
    return std::nullopt;
}

int EntryWithValue(const QStringList &entries, double value, QChar decimalSign)
{
    for (int i = 0; i < entries.size(); ++i) {
        // A blank entry would read as 0 and wrongly match a value of 0.
        if (entries[i].trimmed().isEmpty())
            continue;
        // Compared as numbers, so "50" and "50.0" both match 50; the tolerance absorbs rounding.
        if (std::fabs(NumberOfText(entries[i], decimalSign) - value) < 1e-9)
            return i;
    }
    return -1;
}

// Values 50, 30, 50 give {1, 0, 2}: 30 moves to the front and the two 50s stay in turn.
QList<int> SortedOrder(const QStringList &values, QChar decimalSign)
{
    QList<int> order;
    QList<double> keys;
    for (int i = 0; i < values.size(); ++i) {
        const double v = NumberOfText(values[i], decimalSign);
        // Insertion: past every entry not greater, so equal values keep order.
        int at = static_cast<int>(keys.size());
        while (at > 0 && keys[at - 1] > v)
            --at;
        // Both lists take the insertion at the same place, so keys[k] stays the value of entry
        // order[k].
        keys.insert(at, v);
        order.insert(at, i);
    }
    return order;
}

void SIsort(QStringList &values, QChar decimalSign)
{
    const QList<int> order = SortedOrder(values, decimalSign);
    QStringList sorted;
    for (int i : order)
        sorted.append(values[i]);
    values = sorted;
}

// Adding "40" to {"30", "50"} gives {"30", "40", "50"}, newPosition 1 and movedTo {0, 2}. A
// duplicate is not dropped: the typed value, appended last, lands after its equals.
ThicknessInsert InsertThickness(const QStringList &entries, const QString &typed, QChar decimalSign)
{
    QStringList all = entries;
    all.append(typed.trimmed());
    const QList<int> order = SortedOrder(all, decimalSign);
    ThicknessInsert r;
    r.movedTo = QList<int>(entries.size(), -1);
    for (int k = 0; k < order.size(); ++k) {
        // Written with "." whatever sign a value came with.
        r.entries.append(FileNumberText(all[order[k]].trimmed(), u','));
        // This index is the appended value's; it has no old position, so it goes to newPosition
        // and not into movedTo.
        if (order[k] == entries.size())
            r.newPosition = k;
        else
            r.movedTo[order[k]] = k;
    }
    return r;
}

// With movedTo {0, 2}, position 1 becomes 2, and -1 for no choice stays -1.
int RemapPosition(int position, const QList<int> &movedTo)
{
    if (position < 0 || position >= movedTo.size())
        return position;
    return movedTo[position];
}

// From five entries, removing position 2 leaves 2 chosen and removing the last, 4, leaves 3;
// removing the only entry gives -1.
int PositionAfterRemove(int removed, int countBefore)
{
    const int left = countBefore - 1;
    if (left <= 0)
        return -1;
    return std::min(removed, left - 1);
}

} // namespace kv
