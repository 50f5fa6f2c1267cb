/*
 * Carries out the form's commands: checks what was typed, writes the files and shows the result
 * again. Make Defaults and Remove both run makeDefaults, while Files Update has a shorter path of
 * its own that keeps the defaults on disk. Each path checks the entries first, raises BusyWriting,
 * takes the write lock, gathers the changes in a PendingWrite and hands it to writeFiles for one
 * commit. Only after a commit are the lists refilled, the items applied and the labels flashed. A
 * refused entry or a failed write ends the command with a message. Leaving a single box is checked
 * apart, through m_leaving, which the commands clear so that a box is not reported twice.
 */
#include "editors/defaults/editor/frm_def.h"

#include "common/file_set.h"
#include "common/quoted_text.h"
#include "editors/defaults/files/defaults_files.h"
#include "editors/walls/catalogue/wall_catalogue.h"

#include "common/file_io.h"
#include "common/file_lock.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/program_folder.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>

namespace kv {

namespace {

// One value for every form in the process, read at each flash. Make Defaults flashes two pairs in
// turn, so 0.5 gives two pauses of that length.
float g_flashSeconds = 0.5f;

const QChar kCR(13);

// Only the characters 0 to 9 count, so a sign, a decimal mark or a blank inside the text gives
// false, and so does an empty text.
bool AllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// "007" is written as "7"; a run of zeros as "0".
QString WithoutLeadingZeros(const QString &digits)
{
    // Stops one character before the end, so the last zero survives: "060" stops at i = 1 and
    // gives "60", "000" stops at i = 2 and gives "0".
    qsizetype i = 0;
    while (i + 1 < digits.size() && digits[i] == u'0')
        ++i;
    return digits.mid(i);
}

} // namespace

QString FrmDef::JournalPath()
{
    return ProgramFile(SetJournalName(SetKind::Defaults));
}

void FrmDef::SetFlashSeconds(float seconds)
{
    g_flashSeconds = seconds;
}

// Three outcomes: `entry` set for a value in the list, `added` set for a new one, or neither, for
// an empty text or one that is no entry and not all digits. Callers test `added` first.
FrmDef::ThicknessChoice FrmDef::thicknessChoice() const
{
    ThicknessChoice c;
    const QString text = Cmb51->currentText().trimmed();
    if (text.isEmpty())
        return c;
    c.entry = ChosenPosition(Cmb51);
    if (c.entry >= 0 || !AllDigits(text))
        return c;
    // "060" is the entry "60" when there is one.
    const QString value = WithoutLeadingZeros(text);
    // The comparison is by number here, not by text. With no entry of that value, `entry` stays
    // negative and the value goes to `added` without its zeros, so "075" is added as "75".
    c.entry = EntryWithValue(EntriesOf(Cmb51), NumberOfText(value, m_decimal), m_decimal);
    if (c.entry < 0)
        c.added = value;
    return c;
}

void FrmDef::Messages(int code)
{
    // A code other than these three still shows its message but moves no focus.
    QLineEdit *box = code == kMsgHumidity            ? Txt12
                     : code == kMsgProductCooling    ? Txt81
                     : code == kMsgPreChamberCooling ? Txt85
                                                     : nullptr;
    DoubleBeep();
    MsgBox(WrongEntryText(code) + kCR, vbOKOnly | vbCritical, WrongEntryTitle());
    if (box)
        box->setFocus(Qt::OtherFocusReason);
}

void FrmDef::refuseList(QComboBox *list, const QString &text)
{
    DoubleBeep();
    MsgBox(text + kCR, vbOKOnly | vbCritical, WrongEntryTitle());
    list->setFocus(Qt::OtherFocusReason);
}

QList<FrmDef::LimitedBox> FrmDef::limitedBoxes() const
{
    namespace l = limits;
    // The order matters: checkLimits stops at the first box that fails, so this is the order in
    // which the user is told. The last caption comes from the form's label, with the blanks
    // trimmed first so that the pattern finds the colon at the very end.
    return {
        {Txt11, QStringLiteral("Dry Bulb (DB) Temperature, [°C]"), l::AmbientTemp},
        {Txt12, QStringLiteral("Relative Humidity, %"), l::RelativeHumidity},
        {Txt21, QStringLiteral("Number of People in Chamber"), l::People},
        {Txt23, QStringLiteral("Power of Lights in Chamber, [Watts]"), l::Power},
        {Txt25, QStringLiteral("Power of Appliances, [Watts]"), l::Power},
        {Txt22, QStringLiteral("Daily Presence of People in Chamber, [Hours]"), l::DailyHours},
        {Txt24, QStringLiteral("Lights Operation Time (Daily), [Hours]"), l::DailyHours},
        {Txt26, QStringLiteral("Appliances Operation Time (Daily), [Hours]"), l::DailyHours},
        {Cmb51, QStringLiteral("Insulation Thickness, [mm]"), l::InsulationThickness},
        {Txt81, QStringLiteral("Time to Cool the Product, in [h]"), l::CoolingTime},
        {Txt82, QStringLiteral("Default Target Temperature for Chambers, [°C]"), l::ChamberTemp},
        {Txt83, QStringLiteral("Percentage Load Increase, %"), l::LoadIncrease},
        {Txt85, Label16Text(m_build).trimmed().remove(QRegularExpression(QStringLiteral("\\s*:$"))),
         l::CoolingTime},
    };
}

bool FrmDef::withinLimits(const LimitedBox &b)
{
    // A list is judged by the text in its edit field, not by its selected entry, so a typed
    // thickness is tested too. A widget without an edit field passes.
    auto *list = qobject_cast<QComboBox *>(b.box);
    auto *edit = list ? list->lineEdit() : qobject_cast<QLineEdit *>(b.box);
    if (!edit)
        return true;
    const double value = TypedNumber(edit->text());
    const QString message = OutsideLimitsText(b.words, value, b.limits);
    if (message.isEmpty())
        return true;
    // Raised around the message as well as the setFocus, since both move the focus; it has to be
    // lowered again before returning.
    m_refocusing = true;
    if (b.box == Txt12) {
        Messages(kMsgHumidity); // the humidity's own words
    } else {
        DoubleBeep();
        MsgBox(message + kCR, vbOKOnly | vbCritical, WrongEntryTitle());
        b.box->setFocus(Qt::OtherFocusReason);
    }
    m_refocusing = false;
    return false;
}

bool FrmDef::checkLimits()
{
    m_leaving = nullptr; // the command checks every box, the one left too
    for (const LimitedBox &b : limitedBoxes())
        if (!withinLimits(b))
            return false;
    return true;
}

void FrmDef::leaveLimitedBox(QWidget *box)
{
    if (!box)
        return;
    for (const LimitedBox &b : limitedBoxes()) {
        if (b.box != box)
            continue;
        // Checked once the focus has settled, unless a command checks first.
        m_leaving = box;
        // A zero timer runs once control is back in the event loop. If Txt21 and then Txt23 are
        // left before that, m_leaving names Txt23 and the timer of Txt21 does nothing. The lambda
        // copies `b`, because the list it comes from is a temporary, and `this` as context drops
        // the call when the form is destroyed.
        QTimer::singleShot(0, this, [this, b] {
            if (m_leaving != b.box || !isVisible())
                return;
            // Cleared before the check, so another timer still waiting for the same box finds
            // nothing to do while the message is up.
            m_leaving = nullptr;
            withinLimits(b);
        });
        return;
    }
}

bool FrmDef::checkEntries()
{
    m_leaving = nullptr; // the command's checks take the place of the leaving's
    // These three values may not be zero and have messages of their own, so they are tested before
    // the general limits.
    const double rh = CeeDbl(Txt12->text());
    if (rh == 0 || rh > 100) {
        Messages(kMsgHumidity);
        return false;
    }
    if (CeeDbl(Txt81->text()) == 0) {
        Messages(kMsgProductCooling);
        return false;
    }
    if (CeeDbl(Txt85->text()) == 0) {
        Messages(kMsgPreChamberCooling);
        return false;
    }
    return checkLimits() && checkListTexts();
}

bool FrmDef::checkListTexts()
{
    // Cleared here as well, because Files Update calls this check without going through
    // checkEntries.
    m_leaving = nullptr;
    // A typed thickness no chamber can have is not added to the list either.
    for (const LimitedBox &b : limitedBoxes())
        if (b.box == Cmb51 && !withinLimits(b))
            return false;
    // A typed value that is no entry would be stored nowhere.
    for (QComboBox *list : {Cmb11, Cmb31, Cmb32, Cmb33, Cmb41, Cmb42, Cmb84}) {
        if (!list->currentText().trimmed().isEmpty() && ChosenPosition(list) < 0) {
            refuseList(list, NotInListText(list->currentText()));
            return false;
        }
    }
    const QString thickness = Cmb51->currentText().trimmed();
    // Cmb51 is kept out of the loop above because a new thickness is allowed: "75" passes without
    // being an entry and is added later, "7a" is refused.
    if (!thickness.isEmpty() && ChosenPosition(Cmb51) < 0 && !AllDigits(thickness)) {
        refuseList(Cmb51, NotAThicknessText(thickness));
        return false;
    }
    return true;
}

// The caller has to keep the returned lock alive until its commit; destroying or resetting the
// pointer gives it up.
std::unique_ptr<FileLock> FrmDef::holdDefaultsForWrite()
{
    std::unique_ptr<FileLock> lock =
        WaitForLock(LockFilePath(ProgramFolder(), DefaultsWriteLockName()));
    if (lock->held())
        return lock;
    DoubleBeep();
    MsgBox((lock->state() == FileLock::State::Busy ? DefaultsBeingSavedText(lock->holder())
                                                   : WriteFailedText(lock->failure())) +
               kCR,
           vbOKOnly | vbCritical, WriteFailedTitle());
    return nullptr;
}

bool FrmDef::cataloguesAsLoaded()
{
    // A catalogue that cannot be read now is not known to be the same.
    auto now = [](const QString &path) -> std::optional<QByteArray> {
        const Result<QByteArray> bytes = ReadFileBytesAtMost(path, ReadKind::QuotedText);
        if (bytes.error() == IoError::Missing)
            return std::nullopt;
        // The length is passed because the text begins with a zero byte, at which a plain C string
        // would end. The marker makes an unreadable file differ from the catalogue that was
        // loaded.
        return bytes ? *bytes : QByteArray("\0unreadable", 11);
    };
    // Two missing files compare equal, while a file that appeared or vanished since the load
    // counts as changed.
    if (now(WallsFilePath()) == m_wallsAtLoad && now(InsulationFilePath()) == m_insulationAtLoad)
        return true;
    DoubleBeep();
    MsgBox(CataloguesChangedText() + kCR, vbOKOnly | vbCritical, WriteFailedTitle());
    return false;
}

bool FrmDef::writeFiles(const PendingWrite &w)
{
    FileSet set(JournalPath());
    if (w.defaults)
        set.replace(DefaultsFilePath(), DefaultsBytes(*w.defaults));
    // The unit is part of every set; the defaults and the thickness list join only when the
    // command supplies them.
    set.replace(UnitsFilePath(), UnitWordBytes(w.unit));
    if (w.insMM)
        set.replace(InsMMFilePath(), ShortListBytes(*w.insMM));
    const IoStatus status = set.commit();
    if (status)
        return true;
    DoubleBeep();
    MsgBox(WriteFailedText(status.message) + kCR, vbOKOnly | vbCritical, WriteFailedTitle());
    return false;
}

void FrmDef::refillThicknesses(const QStringList &entries, const QString &shownText)
{
    fillList(Cmb51, entries);
    // The text comes after the refill, which can change the edit field. It selects no entry by
    // itself.
    Cmb51->setEditText(shownText);
}

void FrmDef::flash(QLabel *a, QLabel *b)
{
    a->show();
    b->show();
    // The two pairs lie in the same grid cells, so the pair shown has to be brought to the front.
    a->raise();
    b->raise();
    Delay(g_flashSeconds);
    a->hide();
    b->hide();
}

bool FrmDef::makeDefaults(const std::optional<QStringList> &thicknessesAfterRemove)
{
    if (!checkEntries())
        return false;
    // From here on, each return has to lower the flag, or the choice rules would stay silent.
    BusyWriting = true;
    if (Txt11->text().isEmpty())
        Txt11->setText(QStringLiteral("0"));
    if (Txt82->text().isEmpty())
        Txt82->setText(QStringLiteral("0"));

    // The positions of the lists are written: only while the catalogues are
    // those they were loaded from, and none saved until the commit.
    std::unique_ptr<FileLock> hold = holdDefaultsForWrite();
    if (!hold || !cataloguesAsLoaded()) {
        BusyWriting = false;
        return false;
    }
    PendingWrite w;
    w.unit = CboUnits->currentText().trimmed();
    QStringList items = currentItems();
    const ThicknessChoice thickness = thicknessChoice();
    std::optional<ThicknessInsert> insert;
    if (!thickness.added.isEmpty()) {
        // The thickness typed is the default: it is stored where it lands.
        insert = InsertThickness(EntriesOf(Cmb51), thickness.added, m_decimal);
        // Item 14, counted from 0, holds the position of the thickness. If 60 lands between the 50
        // and 80 of a list 50, 80, 100, it becomes "1".
        items[14] = QString::number(insert->newPosition);
        w.insMM = insert->entries;
    } else {
        if (thickness.entry >= 0)
            items[14] = QString::number(thickness.entry);
        w.insMM = thicknessesAfterRemove;
    }
    w.defaults = items;
    const bool written = writeFiles(w);
    // Released before the refill and the flashes, so other writers do not wait through the pauses.
    hold.reset();
    if (!written) {
        BusyWriting = false;
        return false;
    }
    // The list is refilled before the items are applied, since item 14 counts positions in the new
    // list.
    if (insert)
        refillThicknesses(insert->entries, thickness.added);
    if (const std::optional<QStringList> stored = ReadDefaults())
        applyItems(*stored);
    flash(LblUpd1, LblUpd2);
    flash(LblDef1, LblDef2);
    BusyWriting = false;
    if (m_build == DefaultsBuild::MainProgram)
        accept();
    return true;
}

void FrmDef::CmdMakeDef_Click()
{
    makeDefaults(std::nullopt);
}

void FrmDef::CmdUpdate_Click()
{
    if (!checkListTexts())
        return;
    BusyWriting = true;
    // The defaults kept are those on disk, read and committed under the
    // write lock.
    std::unique_ptr<FileLock> hold = holdDefaultsForWrite();
    if (!hold) {
        BusyWriting = false;
        return;
    }
    PendingWrite w;
    w.unit = CboUnits->currentText().trimmed();
    std::optional<QStringList> stored = ReadDefaults();
    const ThicknessChoice thickness = thicknessChoice();
    std::optional<ThicknessInsert> insert;
    if (!thickness.added.isEmpty()) {
        insert = InsertThickness(EntriesOf(Cmb51), thickness.added, m_decimal);
        w.insMM = insert->entries;
        // The stored thickness keeps naming the same value.
        if (stored) {
            const std::optional<int> p = DefaultsListPosition(stored->at(14));
            // An insertion shifts the entries after it. If the stored "1" named 80 and 60 now
            // takes that place, item 14 becomes "2". The defaults are written only when the
            // position really changes.
            if (p && RemapPosition(*p, insert->movedTo) != *p) {
                (*stored)[14] = QString::number(RemapPosition(*p, insert->movedTo));
                w.defaults = stored;
            }
        }
    }
    const bool written = writeFiles(w);
    hold.reset();
    if (!written) {
        BusyWriting = false;
        return;
    }
    if (insert)
        refillThicknesses(insert->entries, thickness.added);
    // Shows the stored defaults again, so values changed on the form but not made defaults give
    // way to those on disk.
    if (stored)
        applyItems(*stored);
    flash(LblUpd1, LblUpd2);
    BusyWriting = false;
}

void FrmDef::CmdRemove_Click()
{
    std::optional<int> code = ReadFocusCode();
    if (!code && m_unwrittenFocusCode)
        code = *m_unwrittenFocusCode;
    FocusOnCode = static_cast<int16_t>(code.value_or(0));
    // Removal needs both the stored code and the last focus to name the thickness list, 51.
    if (FocusOnCode != 51 || LastFocusId != 51 || Cmb51->count() == 0)
        return;
    const int removed = FindListIndex(FocusOnCode, Cmb51->currentText(), -1);
    if (removed < 0)
        return; // a typed thickness: nothing to remove
    // Checked before anything changes; the list and the defaults are then
    // written together.
    if (!checkEntries())
        return;

    const QStringList before = EntriesOf(Cmb51);
    const int indexBefore = Cmb51->currentIndex();
    const QString textBefore = Cmb51->currentText();
    QStringList after = before;
    after.removeAt(removed);
    // The list is changed before the write because makeDefaults takes its positions from the
    // controls; `before` and the two values beside it serve to undo this.
    fillList(Cmb51, after);
    setSelection(Cmb51, PositionAfterRemove(removed, static_cast<int>(before.size())));

    if (!makeDefaults(after)) {
        // Nothing was written: the list shows what its file holds.
        fillList(Cmb51, before);
        // The index goes first, as selecting an entry replaces the edit text.
        Cmb51->setCurrentIndex(indexBefore);
        Cmb51->setEditText(textBefore);
        return;
    }
    // With both codes and the file cleared, a second click does nothing until the thickness list
    // is chosen again.
    FocusOnCode = 0;
    m_unwrittenFocusCode.reset();
    RemoveFocusFile();
    showRemoveButton(false);
}

void FrmDef::CmdQuit_Click()
{
    RemoveFocusFile();
    m_unwrittenFocusCode.reset();
    reject();
}

} // namespace kv
