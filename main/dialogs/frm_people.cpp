/*
 * Lets the user replace the sensible and latent heat per person of the current chamber, working on
 * the shared ChamberRec rather than on the file. The constructor fetches the record, turns its
 * loads into effective ones and shows them in read-only boxes beside two empty entry boxes. OK
 * checks the entries, asks for confirmation when the total differs, fetches the record again and
 * puts the new loads into it. Only that confirmed path sets the tip text and DataChanged and
 * closes with accept; an earlier return leaves the dialog open.
 */
#include "main/dialogs/frm_people.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/widgets/form_helpers.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "platform/msgbox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace kv {

// Rounds first and groups afterwards, so a carry is grouped too: 999.96 becomes "1000.0" and then
// 1,000.0 when the signs are comma and point.
QString FormatOneDecimal(double value)
{
    // The digits are made without a minus, so that grouping counts digits only. QString::number
    // writes a point whatever the locale, which is why the search below can rely on it.
    const QString fixed = QString::number(std::fabs(value), 'f', 1);
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    QString whole = fixed.left(dot);
    const QChar group(Common().ThousandsSign);
    // Runs from right to left, so an insertion does not shift the places still to come: 1234567
    // gets its signs at 4 and then at 1. A whole part of three digits or fewer is left alone.
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, group);
    QString text = whole + QChar(Common().DecimalSign) + fixed.mid(dot + 1);
    // A small negative that rounds to zero loses its minus: -0.04 gives 0.0, not -0.0.
    if (value < 0 && fixed != QLatin1String("0.0"))
        text.prepend(QLatin1Char('-'));
    return text;
}

namespace {

// The chamber on the form: its stored record when there is one, else the
// record buffer the form will store.
void LoadChamberRecord()
{
    // Runs when the form opens and again just before OK changes the record. Without a stored
    // record ChamberRec is left untouched, so values entered for a new chamber survive.
    ProgramState &st = State();
    const ChamberFile chambers = ChamberWorkFile();
    st.ChamberCount = chambers.count();
    if (auto rec = chambers.readExisting(st.CurrentChamber))
        st.ChamberRec = *rec;
}

} // namespace

FrmPeople::FrmPeople(QWidget *parent) : SunkenEdgeDialog(parent)
{
    setObjectName(QStringLiteral("FrmPeople"));
    setWindowTitle(QStringLiteral("LOADS DUE TO PEOPLE's PRESENCE"));
    auto box = [this](const char *name, bool readOnly) {
        auto *e = named(new QLineEdit(this), name);
        e->setReadOnly(readOnly);
        e->setAlignment(Qt::AlignRight);
        e->setMinimumWidth(110);
        return e;
    };
    Frame1 = new QGroupBox(QStringLiteral(" OLD VALUES OF LOADS "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    TxtSensible_Old = box("TxtSensible_Old", true);
    TxtLatent_Old = box("TxtLatent_Old", true);
    Frame2 = new QGroupBox(QStringLiteral(" NEW VALUES OF LOADS "), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    TxtSensible_New = box("TxtSensible_New", false);
    TxtLatent_New = box("TxtLatent_New", false);
    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));

    // Adding the boxes to the group's grid also makes the group their parent, although they were
    // created on the dialog.
    auto frame = [](QGroupBox *f, QLineEdit *sensible, QLineEdit *latent) {
        auto *g = new QGridLayout(f);
        g->addWidget(new QLabel(QStringLiteral("SENSIBLE LOAD PER PERSON, [Kcal/h] : "), f), 0, 0);
        g->addWidget(sensible, 0, 1);
        g->addWidget(new QLabel(QStringLiteral("LATENT LOAD PER PERSON, [Kcal/h] : "), f), 1, 0);
        g->addWidget(latent, 1, 1);
    };
    frame(Frame1, TxtSensible_Old, TxtLatent_Old);
    frame(Frame2, TxtSensible_New, TxtLatent_New);
    // OK takes no 0: a stored 0 stands for the default of that load.
    LblAboveZero = new QLabel(QStringLiteral("Each above 0: a 0 is not taken (a chamber without "
                                             "values has 120 and 180 [Kcal/h])"),
                              Frame2);
    LblAboveZero->setObjectName(QStringLiteral("LblAboveZero"));
    LblAboveZero->setWordWrap(true);
    // The cast holds because frame() gave Frame2 a grid layout, so this must come after that call.
    // The note takes row 2, under both loads, across the two columns.
    static_cast<QGridLayout *>(Frame2->layout())->addWidget(LblAboveZero, 2, 0, 1, 2);
    for (QLineEdit *e : {TxtSensible_New, TxtLatent_New})
        e->setToolTip(QStringLiteral(" Above 0, at most 1,000 [Kcal/h] "));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->addWidget(Frame1);
    layout->addWidget(Frame2);
    layout->addWidget(CmdOK, 0, Qt::AlignRight);

    const QString sign(QChar(Common().DecimalSign));
    InstallEntryKeys(TxtSensible_New, sign);
    InstallEntryKeys(TxtLatent_New, sign);
    InstallLimitsCheck(TxtSensible_New, QStringLiteral("SENSIBLE LOAD PER PERSON, [Kcal/h]"),
                       limits::PersonHeat);
    InstallLimitsCheck(TxtLatent_New, QStringLiteral("LATENT LOAD PER PERSON, [Kcal/h]"),
                       limits::PersonHeat);

    // Load.
    LoadChamberRecord();
    ChamberRecord &rec = State().ChamberRec;
    // The effective loads go into the shared record as well as into the boxes, so a stored 0 is
    // shown as the default load.
    rec.SensiblePerPerson = EffectiveSensiblePerPerson(rec);
    rec.LatentPerPerson = EffectiveLatentPerPerson(rec);
    TxtSensible_Old->setText(FormatOneDecimal(rec.SensiblePerPerson));
    TxtLatent_Old->setText(FormatOneDecimal(rec.LatentPerPerson));
    // Centred by the size its boxes and note give it, so that it is whole on
    // the screen at any scale (see FrmForced_k).
    adjustSize();
    CenterForm(this);

    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
}

void FrmPeople::CmdOK_Click()
{
    if (!BoxesWithinLimits({TxtSensible_New, TxtLatent_New}))
        return;
    const double s = CeeDbl(TxtSensible_New->text());
    const double l = CeeDbl(TxtLatent_New->text());
    // Zero is refused without a message: the focus moves to the box at fault, the sensible one
    // first.
    if (s == 0) {
        TxtSensible_New->setFocus();
        return;
    }
    if (l == 0) {
        TxtLatent_New->setFocus();
        return;
    }
    const QString oldTotal =
        TrimStr(CeeDbl(TxtSensible_Old->text()) + CeeDbl(TxtLatent_Old->text()));
    const QString newTotal = TrimStr(s + l);
    if (oldTotal == newTotal)
        return;
    // No is the default button, so pressing Enter at once does not confirm the change.
    const int answer =
        MsgBox(QStringLiteral("... TOTAL LOAD PER PERSON FOR CURRENT CHAMBER") + kLineBreak +
                   QStringLiteral("... WILL BE : ") + newTotal + QStringLiteral(" [Kcal/h] ") +
                   kLineBreak + QStringLiteral("... ΣΥΜΦΩΝΕΙΤΕ ??"),
               vbYesNo | vbQuestion | vbDefaultButton2, QStringLiteral("TOTAL LOAD, PER PERSON"));
    if (answer != vbYes)
        return;
    // Has to come before the two assignments, since a stored record replaces the whole of
    // ChamberRec and would wipe them out.
    LoadChamberRecord();
    ProgramState &st = State();
    st.ChamberRec.SensiblePerPerson = static_cast<float>(s);
    st.ChamberRec.LatentPerPerson = static_cast<float>(l);
    // Summed from the record's values after their conversion to float, so the tip tells what the
    // record now holds.
    m_tip = QStringLiteral(" TOTAL LOAD PER PERSON : ") +
            TrimStr(st.ChamberRec.LatentPerPerson + st.ChamberRec.SensiblePerPerson) +
            QStringLiteral(" [Kcal/h] ");
    st.DataChanged = kTrue;
    accept();
}

} // namespace kv
