/*
 * Fills the list boxes of the data form from the catalogue files and applies the rules that tie
 * one box to another. FillCatalogueLists works in two phases: a silent refill with signals
 * blocked, then, for a stored chamber, a preselection that runs the click rules. Those rules rely
 * on positions agreeing between lists: wall kind with wall thickness, a panel's place in its block
 * with the insulation thickness, and the entering-air position with its degrees. Panel clicks
 * depend on State().WallPanelFirst, set during the refill, so the lists must be filled before
 * WallKindRule can recognise a panel.
 */
#include "main/dataform/catalogue_lists.h"

#include "main/dataform/frm_data.h"
#include "main/dataform/show_chamber.h"
#include "main/dataform/store_chamber.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/quoted_text.h"
#include "common/record_bytes.h"
#include "editors/defaults/files/defaults_files.h"
#include "editors/products/catalogue/products_catalogue.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "platform/msgbox.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QSignalBlocker>

#include <cmath>

namespace kv {

namespace {

constexpr int kPanelCount = 11;
// Positions in Cmb44, not centimetres: panel 0 of the block takes position 20, panel 10 position
// 4. They hold only as long as the order of the thickness list does.
constexpr int kPanelPositions[kPanelCount] = {20, 18, 15, 12, 10, 9, 8, 7, 6, 5, 4};
// These bounds give 36 entries, positions 0 to 35. Filling, position and stored degree all use the
// lower one, so it must change for all of them together.
constexpr int kLowestEnteringAir = 5;
constexpr int kHighestEnteringAir = 40;

// Sets a list position as a user choice would (its click runs); a position
// outside the list leaves no selection.
void Choose(QComboBox *c, int position)
{
    if (position < 0 || position >= c->count())
        position = -1;
    // Qt raises no index change when the position is already the current one, so no rule runs
    // then.
    c->setCurrentIndex(position);
}

// The sorted list keeps itself in order, A to Z without regard to case;
// equal names keep the order they were added in.
void AddSorted(QComboBox *c, const QString &text)
{
    // Binary search for the place after the last entry not greater than the text. Adding "PEAR" to
    // "apple", "pear", "plum": mid 1 is equal, so lo becomes 2; mid 2 is greater, so hi becomes 2,
    // and the name goes in at 2.
    int lo = 0;
    int hi = c->count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (QString::compare(c->itemText(mid), text, Qt::CaseInsensitive) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    c->insertItem(lo, text);
}

QString Padded(const QString &name, int width)
{
    // The last argument also cuts longer names, so every result has exactly this width;
    // comparisons with a stored name must trim it.
    return name.leftJustified(width, QLatin1Char(' '), true);
}

// The values of a short list: the editor's own list when the file is
// missing, none when it cannot be read (noted in `unread`).
QStringList ShortList(const QString &path, const QStringList &fallback, QStringList &unread)
{
    const Result<QStringList> values = ReadFileValues(path);
    if (values)
        return *values;
    // Only a missing file brings the fallback; any other failure gives an empty list and a
    // message.
    if (values.error() == IoError::Missing)
        return fallback;
    unread.append(values.message());
    return {};
}

// The lines of a catalogue: none when missing, or when it cannot be read
// (noted in `unread`).
QByteArray CatalogueBytes(const QString &path, QStringList &unread)
{
    // The size is bounded, so an oversized file counts as a failed read rather than being loaded.
    const Result<QByteArray> bytes = ReadFileBytesAtMost(path, ReadKind::QuotedText);
    if (!bytes && bytes.error() != IoError::Missing)
        unread.append(bytes.message());
    return bytes ? *bytes : QByteArray();
}

// Tells the list files that cannot be read, and what it means.
void TellUnreadLists(const QStringList &why)
{
    if (why.isEmpty())
        return;
    const QString cr(QLatin1Char('\r'));
    MsgBox(QStringLiteral("!! A List File of the Program CANNOT be READ !!") + cr + why.join(cr) +
               cr +
               QStringLiteral("... its List stays EMPTY: Put the File right, or Set it again "
                              "in its Editor ..."),
           vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
}

} // namespace

int PanelInsulationPosition(int k)
{
    // Choose turns the -1 into no selection.
    if (k < 0 || k >= kPanelCount)
        return -1;
    return kPanelPositions[k];
}

void FillEnteringAirList(FrmData &form)
{
    // Keeps the refill from running the entering-air rule, which would write a record and show a
    // message.
    const QSignalBlocker block(form.CboTin);
    form.CboTin->clear();
    for (int t = kLowestEnteringAir; t <= kHighestEnteringAir; ++t)
        form.CboTin->addItem(TrimStr(t));
    // Position 20 is 25 degrees (20 + 5).
    form.CboTin->setCurrentIndex(20);
}

void FillCatalogueLists(FrmData &form)
{
    ProgramState &s = State();
    QComboBox *lists[] = {form.Cmb21, form.Cmb41, form.Cmb43, form.Cmb42,
                          form.Cmb44, form.Cmb61, form.Cmb61S};
    {
        // Filling raises no clicks; only the preselection below does.
        QSignalBlocker b0(form.Cmb21), b1(form.Cmb41), b2(form.Cmb43), b3(form.Cmb42),
            b4(form.Cmb44), b5(form.Cmb61), b6(form.Cmb61S);
        for (QComboBox *c : lists)
            c->clear();
        ForgetUnlistedEntries(form);

        QStringList unread;
        // ApplyDefaults consults these names, so that a default entry is not reported as gone when
        // its whole catalogue could not be read.
        form.UnreadCatalogues.clear();
        // A read failed if the message list grew during it, so each caller passes the size from
        // before its read.
        const auto note = [&](const QString &file, qsizetype before) {
            if (unread.size() > before)
                form.UnreadCatalogues.append(file);
        };
        for (const QString &v : ShortList(FluctFilePath(), DefaultFluctList(), unread))
            form.Cmb21->addItem(v);
        note(QStringLiteral("FLUCT.CMB"), 0);

        qsizetype before = unread.size();
        const QList<WallEntry> walls = DecodeWallCatalogue(CatalogueBytes(WallsFilePath(), unread));
        note(QStringLiteral("WALLS.CMB"), before);
        // Both lists get one line per wall, even for repeated names, so that one position means
        // the same wall in each; WallKindRule depends on it.
        for (const WallEntry &w : walls) {
            form.Cmb41->addItem(w.Name);
            form.Cmb43->addItem(w.Thickness);
        }
        // Without panel lines there is no panel block.
        s.WallPanelFirst = static_cast<int16_t>(FirstPanelIndex(walls));

        before = unread.size();
        for (const InsulationEntry &i :
             DecodeInsulationCatalogue(CatalogueBytes(InsulationFilePath(), unread)))
            form.Cmb42->addItem(i.Name);
        note(QStringLiteral("INSUL.CMB"), before);

        form.Cmb44->setEditText(QString());
        before = unread.size();
        for (const QString &v : ShortList(InsMMFilePath(), DefaultInsMMList(), unread))
            form.Cmb44->addItem(v);
        note(QStringLiteral("INSMM.CMB"), before);
        // Called once after the four files, so several failures share one message.
        TellUnreadLists(unread);

        // Without a catalogue (missing, or there but unreadable) the lists
        // stay empty; showing the chamber tells the user which it is.
        for (const ProductRecord &p : ProductsCatalogue::Current().readAll()) {
            // The same padded text goes into both lists: Cmb61 in catalogue order, Cmb61S in
            // sorted order.
            const QString name = Padded(p.ProdName, kProductNameWidth);
            form.Cmb61->addItem(name);
            AddSorted(form.Cmb61S, name);
        }
        // Qt makes the first item added to an empty list current, so the selection is taken away
        // again while signals are still blocked.
        for (QComboBox *c : lists) {
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->setEditText(QString());
        }
    }

    // A new study clears this flag before filling, and so ends here with nothing selected.
    if (!s.ChamberSaved)
        return;

    // Preselection from the stored chamber; when several entries match the
    // last one wins.
    const ChamberRecord &rec = s.ChamberRec;
    auto lastMatch = [](QComboBox *c, const std::function<bool(const QString &)> &eq) {
        int found = -1;
        for (int i = 0; i < c->count(); ++i)
            if (eq(c->itemText(i)))
                found = i;
        return found;
    };
    // Compared as float, the precision in which the fluctuation is stored: 0.1 as a double would
    // not equal 0.1 kept as a float.
    const int fluct = lastMatch(form.Cmb21, [&](const QString &t) {
        return static_cast<float>(CeeDbl(t)) == rec.Fluctuat;
    });
    if (fluct >= 0)
        Choose(form.Cmb21, fluct);
    const QString wallKind = rec.WallKind.trimmed();
    const int wall = lastMatch(form.Cmb41, [&](const QString &t) { return t == wallKind; });
    if (wall >= 0) {
        // Keeps WallKindRule from showing its message about missing panel insulation when the wall
        // is only being shown, not chosen by the user.
        form.ShowingStoredWall = true;
        Choose(form.Cmb41, wall);
        form.ShowingStoredWall = false;
        Choose(form.Cmb43, wall);
    }
    // Insulation and thickness come after the wall, since choosing a panel sets both lists; this
    // way the stored values have the last word.
    const QString insulation = rec.Insulation.trimmed();
    const int ins = lastMatch(form.Cmb42, [&](const QString &t) { return t == insulation; });
    if (ins >= 0)
        Choose(form.Cmb42, ins);
    const int mm = lastMatch(
        form.Cmb44, [&](const QString &t) { return static_cast<float>(CeeDbl(t)) == rec.InsulMM; });
    if (mm >= 0)
        Choose(form.Cmb44, mm);
    const QString prod = rec.ProdName.trimmed();
    // The list texts are padded with blanks, so they are trimmed before the comparison.
    const int p = lastMatch(form.Cmb61, [&](const QString &t) { return t.trimmed() == prod; });
    if (p >= 0)
        Choose(form.Cmb61, p);
}

// 7.3 goes up to 8 and gives position 3 with `whole` false; -20 gives 0 and 45 gives 35, the two
// ends of the list.
int EnteringAirPosition(double t, bool &whole)
{
    whole = (t == std::floor(t));
    // A fractional temperature goes to the next whole degree above it.
    const double degree = whole ? t : std::ceil(t);
    const double pos = degree - kLowestEnteringAir;
    const int last = kHighestEnteringAir - kLowestEnteringAir;
    // The limits are checked on the double, before the cast, as a value too large for int must not
    // be converted.
    if (pos < 0)
        return 0;
    if (pos > last)
        return last;
    return static_cast<int>(pos);
}

void EnteringAirRule(FrmData &form)
{
    // The rule's own change of the list raises another click; the flag swallows that one and is
    // used up by it.
    if (form.SkipNextAirClick) {
        form.SkipNextAirClick = 0;
        return;
    }
    const double t = CeeDbl(form.Txt71->text());
    const double a = CeeDbl(form.CboTin->currentText());
    // An entering air equal to the chamber temperature is accepted as it is.
    if (!(t > a))
        return;
    bool whole = false;
    const int position = EnteringAirPosition(t, whole);
    // The degree comes from the clamped position, so the record and the list agree.
    const int degree = position + kLowestEnteringAir;

    const ProgramState &s = State();
    const AirTempsFile air = AirTempsWorkFile();
    // The record is read first and one field changed, so its other values survive the write.
    AirTempsRecord rec = AirTempsOrUnset(air, s.CurrentChamber);
    rec.EnteringAirTemp = static_cast<int16_t>(degree);
    if (const IoStatus w = WriteRecordOf(air, s.CurrentChamber, rec); !w)
        TellNotWritten(QStringLiteral("The Entering Air Temperature of Chamber No %1 has NOT BEEN "
                                      "STORED")
                           .arg(s.CurrentChamber),
                       RecordNotWrittenText(s.CurrentChamber, w), w);

    form.SkipNextAirClick = kTrue;
    const QString cr = QStringLiteral("\r");
    const QString second =
        whole ? QStringLiteral("... the Entering Air Temperasture, EQUAL to that of the Cold "
                               "Store ...")
              : QStringLiteral("... the Entering Air Temperasture, ALMOST EQUAL to that of the "
                               "Cold Store ...");
    MsgBox(QStringLiteral("... Program sets as a < Safety Factor >, ...") + cr + second + cr +
               QStringLiteral("... because if : Enterinf Air Temperature < Target Temperature "
                              "of Cold Store ...") +
               cr +
               QStringLiteral(" ... then < Opening > the Door < helps > Cooling of Cold "
                              "Chamber ..."),
           vbExclamation, QStringLiteral("...!! ATTENTION !!..."));
    // This happens above the end of the list: with 45 in the chamber and 40 chosen, position 35 is
    // already current. A flag left up would swallow the user's next click.
    if (form.CboTin->currentIndex() == position)
        form.SkipNextAirClick = 0; // no click will come to clear it
    else
        form.CboTin->setCurrentIndex(position);
}

// Text and list position are taken once and written into every chamber, so both fields agree
// throughout the file. On success the returned number also refreshes ChamberCount; on failure the
// count stays.
void WriteFluctuationToAllChambers(FrmData &form)
{
    // Leaving the list creates the chamber file, empty, when it is missing.
    const float fluct = static_cast<float>(CeeDbl(form.Cmb21->currentText()));
    const int16_t index = static_cast<int16_t>(form.Cmb21->currentIndex());
    const Result<int> n = ChangeEveryChamber([fluct, index](ChamberRecord &r) {
        r.Fluctuat = fluct;
        r.FluctuatListIndex = index;
    });
    if (n)
        State().ChamberCount = *n;
    else
        TellNotWritten(
            QStringLiteral("The Daily Fluctuation has NOT BEEN WRITTEN into the Chambers"),
            n.message(), n.status);
}

void WallKindRule(FrmData &form)
{
    const int p = form.Cmb41->currentIndex();
    const int first = State().WallPanelFirst;
    // Place within the panel block: with the first panel at 12, wall 14 gives k = 2 and thickness
    // position 15.
    const int k = p - first;
    // Without panels `first` is negative; unchecked, -1 and wall 3 would give k = 4 and pass for a
    // panel.
    if (first >= 0 && k >= 0 && k < kPanelCount) {
        // The panels' insulation by its name, wherever the catalogue has it;
        // a catalogue without it leaves the choice to the user.
        QStringList names;
        for (int i = 0; i < form.Cmb42->count(); ++i)
            names.append(form.Cmb42->itemText(i));
        const int insulation = PanelInsulationIndex(names);
        if (insulation >= 0) {
            Choose(form.Cmb42, insulation);
            form.Cmb42->setEnabled(false);
        } else {
            form.Cmb42->setEnabled(true);
            if (!form.ShowingStoredWall)
                MsgBox(PanelInsulationMissingText(), vbOKOnly | vbExclamation,
                       QStringLiteral("!!  ATTENTION  !!"));
        }
        // The thickness is fixed and locked even when the panels' insulation was not found by
        // name.
        Choose(form.Cmb44, PanelInsulationPosition(k));
        form.Cmb44->setEnabled(false);
    } else {
        form.Cmb42->setEnabled(true);
        form.Cmb44->setEnabled(true);
    }
    // Done for panels and ordinary walls alike; without a wall chosen, p is -1 and the thickness
    // is cleared too.
    Choose(form.Cmb43, p);
}

} // namespace kv
