/*
 * Computes the mean temperature around a chamber, weighted by its surfaces, and runs the dialog
 * that edits the six temperatures behind it. The dialog and the text for the data form take their
 * starting values from the same function, so they agree on what a chamber without its own
 * surroundings begins with. Walls 1 to 4, roof and floor keep this order in the boxes, in m_t and
 * in the weighting. Each edit recomputes m_t and the mean shown; OK checks the boxes, recomputes
 * once more and writes the chamber's record.
 */
#include "main/dialogs/frm_mean_t.h"

#include "common/number_text.h"
#include "common/record_bytes.h"
#include "common/widgets/form_helpers.h"
#include "common/widgets/refused_key.h"
#include "main/dialogs/record_writes.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kv {

// With w 4, d 5 and h 3 the areas are 12, 15 and 20. Walls at 30, roof at 35 and floor at 8 give
// 2480 / 94, so 26.4; without the floor it is 2320 / 74, so 31.4.
float WeightedMeanTemp(float w, float d, float h, const SurroundingTemps &t, bool withFloor)
{
    const float a1 = h * w;
    const float a2 = d * h;
    const float a5 = d * w;
    double sum = double(t[0]) * a1 + double(t[1]) * a2 + double(t[2]) * a1 + double(t[3]) * a2 +
                 double(t[4]) * a5;
    double area = double(a1) + a2 + a1 + a2 + a5;
    if (withFloor) {
        sum += double(t[5]) * a5;
        area += a5;
    }
    // Two dimensions of 0 are enough to make every area 0, and the division below would have no
    // valid result.
    if (area == 0) // no surfaces yet: nothing to weigh
        return 0;
    // Adding 0.5 before floor rounds halves upwards, below zero as well: -2.25 becomes -2.2, not
    // -2.3.
    return static_cast<float>(std::floor(10.0 * sum / area + 0.5) / 10.0);
}

namespace {

// Surfaces that cannot give the stored mean were never given: each starts
// from the mean the chamber is shown and calculated with.
AirTempsRecord WithSurfacesOfItsMean(AirTempsRecord r)
{
    if (!SurfacesGiveTheMean(r)) {
        // The floor is overwritten with the rest, so a kFloorOnGround mark does not survive here.
        // With six equal surfaces the weighted mean is that same whole degree, whatever the
        // dimensions.
        const int16_t mean = ToInteger(r.MeanTemp);
        r.Wall1Temp = r.Wall2Temp = r.Wall3Temp = r.Wall4Temp = r.RoofTemp = r.FloorTemp = mean;
    }
    return r;
}

std::optional<AirTempsRecord> FindStartSurroundingsRecord()
{
    const AirTempsFile air = AirTempsWorkFile();
    // A record can exist with its surroundings still unset, for instance when only a forced k was
    // stored, so finding the record is not enough.
    if (const auto own = air.readExisting(State().CurrentChamber); own && SurroundingsSet(*own))
        return own;
    // A chamber whose surroundings are not set yet starts from those of the
    // last chamber that has them; with a file that cannot be read, from
    // none (the dialog's own start).
    const Result<QList<AirTempsRecord>> read = air.readRecords();
    const QList<AirTempsRecord> all = read ? *read : QList<AirTempsRecord>();
    // Walks back from the end of the file, so the chamber found may come after the current one:
    // chamber 2 can start from chamber 5.
    for (auto r = all.crbegin(); r != all.crend(); ++r)
        if (SurroundingsSet(*r))
            return *r;
    return std::nullopt;
}

} // namespace

// The adjusted surfaces exist only in the returned copy; the file keeps its record until OK in the
// dialog writes one.
std::optional<AirTempsRecord> StartSurroundingsRecord()
{
    const std::optional<AirTempsRecord> r = FindStartSurroundingsRecord();
    return r ? std::optional<AirTempsRecord>(WithSurfacesOfItsMean(*r)) : std::nullopt;
}

SurroundingTemps StoredSurroundings(const QString &ambientText)
{
    const std::optional<AirTempsRecord> start = StartSurroundingsRecord();
    if (!start) {
        // The ambient is taken to the whole degree, since the surroundings are integers.
        const int ambient = ToInteger(CeeDbl(ambientText));
        return {ambient, ambient, ambient, ambient, ambient, ambient};
    }
    const AirTempsRecord &r = *start;
    // kFloorOnGround is a mark and not a temperature to weigh, so it is replaced by kGroundTemp
    // before any mean is formed.
    return {r.Wall1Temp, r.Wall2Temp, r.Wall3Temp,
            r.Wall4Temp, r.RoofTemp,  r.FloorTemp == kFloorOnGround ? kGroundTemp : r.FloorTemp};
}

// Needs no dialog: it reads the working file for State().CurrentChamber on each call, so that
// chamber must be set before the call. The floor is counted through the default of withFloor.
QString MeanTempText(const QString &widthText, const QString &depthText, const QString &heightText,
                     const QString &ambientText)
{
    const auto w = static_cast<float>(CeeDbl(widthText));
    const auto d = static_cast<float>(CeeDbl(depthText));
    const auto h = static_cast<float>(CeeDbl(heightText));
    return TrimStr(WeightedMeanTemp(w, d, h, StoredSurroundings(ambientText)));
}

// The boxes are filled before their signals are connected, so loading does not recompute the mean
// once per box. The limits checks are also installed only after the starting values are in.
FrmMeanT::FrmMeanT(const MeanTempInputs &in, QWidget *parent) : SunkenEdgeDialog(parent), m_in(in)
{
    setObjectName(QStringLiteral("FrmMeanT"));
    setWindowTitle(
        QStringLiteral("Calculation of Mean Temperature Around the Cold Store / Freezer"));
    // The dimensions are converted once and stay fixed while the dialog is open; only the
    // temperatures change the mean.
    m_w = static_cast<float>(CeeDbl(in.width));
    m_d = static_cast<float>(CeeDbl(in.depth));
    m_h = static_cast<float>(CeeDbl(in.height));

    auto entry = [this](const char *name) {
        auto *e = named(new QLineEdit(this), name);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(70);
        // The minus sign is the one extra key, for surroundings below zero.
        InstallEntryKeys(e, QStringLiteral("-"));
        // Whole degrees: a decimal sign typed is refused, and told.
        e->setToolTip(EntryTakesText(true, QChar()));
        return e;
    };
    auto label = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    Text1 = entry("Text1");
    Text2 = entry("Text2");
    Text3 = entry("Text3");
    Text4 = entry("Text4");
    Text5 = entry("Text5");
    Text6 = entry("Text6");
    ChkD = new QCheckBox(QStringLiteral("Ground"), this);
    ChkD->setObjectName(QStringLiteral("ChkD"));
    TxtMean = new QLineEdit(this);
    TxtMean->setObjectName(QStringLiteral("TxtMean"));
    TxtMean->setReadOnly(true);
    TxtMean->setAlignment(Qt::AlignCenter);
    TxtMean->setMaximumWidth(80);
    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdCANCEL = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCANCEL->setObjectName(QStringLiteral("CmdCANCEL"));

    // The chamber in plan: walls 1 and 3 along the width, 2 and 4 along the
    // depth, the mean in the middle.
    auto along = [this, label](QLineEdit *e) {
        auto *row = new QHBoxLayout;
        row->addStretch();
        row->addWidget(label(QStringLiteral("OutDoor Temperature, in [°C] :")));
        row->addWidget(e);
        row->addStretch();
        return row;
    };
    auto side = [label](QLineEdit *e) {
        auto *col = new QVBoxLayout;
        col->addStretch();
        col->addWidget(label(QStringLiteral("D E P T H")));
        col->addWidget(label(QStringLiteral("OutDoor\nTemperature\nin [°C]")));
        col->addWidget(e, 0, Qt::AlignHCenter);
        col->addStretch();
        return col;
    };
    auto *plan = new QFrame(this);
    plan->setFrameShape(QFrame::Box);
    plan->setLineWidth(2);
    auto *planCol = new QVBoxLayout(plan);
    planCol->addStretch();
    auto *meanLabel = new QLabel(QStringLiteral("Mean\nTemperature\naround\nChamber, [°C]"), plan);
    meanLabel->setAlignment(Qt::AlignCenter);
    planCol->addWidget(meanLabel);
    planCol->addWidget(TxtMean, 0, Qt::AlignHCenter);
    planCol->addStretch();
    plan->setMinimumSize(220, 150);

    auto *grid = new QGridLayout;
    // Walls run clockwise from the top: 1 above, 2 on the right, 3 below and 4 on the left.
    grid->addWidget(label(QStringLiteral("W I D T H")), 0, 1);
    grid->addLayout(along(Text1), 1, 1);
    grid->addLayout(side(Text4), 2, 0);
    grid->addWidget(plan, 2, 1);
    grid->addLayout(side(Text2), 2, 2);
    grid->addLayout(along(Text3), 3, 1);
    grid->addWidget(label(QStringLiteral("W I D T H")), 4, 1);

    auto *surfaces = new QGridLayout;
    surfaces->addWidget(
        new QLabel(QStringLiteral("Temperature above the Chamber's Roof, in [°C] :"), this), 0, 0);
    surfaces->addWidget(Text5, 0, 1);
    surfaces->addWidget(
        new QLabel(QStringLiteral("Temperature under the Chamber's Floor, [°C] :"), this), 1, 0);
    surfaces->addWidget(Text6, 1, 1);
    surfaces->addWidget(ChkD, 1, 2);
    surfaces->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCANCEL);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addLayout(surfaces);
    layout->addLayout(buttons);

    // Load.
    if (const std::optional<AirTempsRecord> start = StartSurroundingsRecord()) {
        const AirTempsRecord &r = *start;
        Text1->setText(TrimStr(r.Wall1Temp));
        Text2->setText(TrimStr(r.Wall2Temp));
        Text3->setText(TrimStr(r.Wall3Temp));
        Text4->setText(TrimStr(r.Wall4Temp));
        Text5->setText(TrimStr(r.RoofTemp));
        // The mark is shown as the ground temperature with the box ticked, so the user does not
        // see the mark itself.
        if (r.FloorTemp == kFloorOnGround) {
            Text6->setText(QString::number(kGroundTemp));
            ChkD->setChecked(true);
        } else {
            Text6->setText(TrimStr(r.FloorTemp));
        }
    } else {
        for (int i = 0; i < 6; ++i)
            box(i)->setText(in.ambient);
    }
    // Nothing is connected yet, so the first mean has to be asked for here.
    Text_Change();

    // Beside the data form's right edge, below its top (1150 twips, 600 with
    // the toolbars at the bottom).
    if (parent) {
        // width() is used below to place the dialog, and it is right only once the layout has
        // given the dialog its size.
        adjustSize();
        const QWidget *form = parent->window();
        const QPoint origin = form->mapToGlobal(QPoint(0, 0));
        // Fifteen twips make a pixel, in whole numbers: 1150 gives 76 and 600 gives 40. The 100
        // below gives 6, so the dialog ends 6 pixels past the form's right edge. The move then
        // keeps it from starting left of or above 0.
        const int top = origin.y() + (State().ToolbarAtBottom ? 600 : 1150) / 15;
        const int left = origin.x() + form->width() - width() + 100 / 15;
        move(std::max(0, left), std::max(0, top));
    }

    for (int i = 0; i < 6; ++i)
        connect(box(i), &QLineEdit::textChanged, this, [this] { Text_Change(); });
    // Leaving the floor box decides whether the floor is the ground, and the filter is how the
    // dialog learns of it.
    Text6->installEventFilter(this);
    // Same order as box(i): the text at i is the caption that the limits message of that box uses.
    const char *const walls[] = {"OutDoor Temperature beyond Wall 1, in [°C]",
                                 "OutDoor Temperature beyond Wall 2, in [°C]",
                                 "OutDoor Temperature beyond Wall 3, in [°C]",
                                 "OutDoor Temperature beyond Wall 4, in [°C]",
                                 "Temperature above the Chamber's Roof, in [°C]",
                                 "Temperature under the Chamber's Floor, [°C]"};
    for (int i = 0; i < 6; ++i)
        InstallLimitsCheck(box(i), QString::fromUtf8(walls[i]), limits::SurroundingTemp);
    // The clicked signal comes from the user only; setChecked does not raise it. Code that ticks
    // the box therefore calls ChkD_Click itself when it wants the temperature filled in.
    connect(ChkD, &QCheckBox::clicked, this, [this] { ChkD_Click(); });
    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCANCEL, &QPushButton::clicked, this, &QDialog::reject);
}

// Accepts 0 to 5 without checking. The order must stay that of SurroundingTemps, because
// Text_Change copies box i into m_t[i].
QLineEdit *FrmMeanT::box(int i) const
{
    QLineEdit *const boxes[] = {Text1, Text2, Text3, Text4, Text5, Text6};
    return boxes[i];
}

void FrmMeanT::Text_Change()
{
    for (int i = 0; i < 6; ++i)
        m_t[i] = ToInteger(CeeDbl(box(i)->text()));
    // An empty floor box leaves the floor out of the mean instead of counting it as 0 °C; a typed
    // 0 does count.
    const bool withFloor = !Text6->text().trimmed().isEmpty();
    TxtMean->setText(TrimStr(WeightedMeanTemp(m_w, m_d, m_h, m_t, withFloor)));
}

// Setting the text raises textChanged, which brings the mean up to date. Unticking leaves the
// temperature in the box as it is.
void FrmMeanT::ChkD_Click()
{
    if (ChkD->isChecked())
        Text6->setText(QString::number(kGroundTemp));
}

// An empty box means a floor on the ground and gets 8 °C; with any text in it the floor has a
// temperature of its own and the tick goes away.
void FrmMeanT::Text6_LostFocus()
{
    if (Text6->text().trimmed().isEmpty()) {
        ChkD->setChecked(true);
        ChkD_Click();
    } else {
        ChkD->setChecked(false);
    }
}

bool FrmMeanT::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Text6 && event->type() == QEvent::FocusOut)
        Text6_LostFocus();
    // The event is only observed: passing it on lets the box finish losing its focus.
    return SunkenEdgeDialog::eventFilter(watched, event);
}

QString FrmMeanT::meanText() const
{
    return TxtMean->text();
}

// The order matters: an empty floor is filled first so that the limits check sees a value, and m_t
// is taken from the boxes only after they have passed.
void FrmMeanT::CmdOK_Click()
{
    // An empty floor is the ground, whichever way the box was left, so the
    // stored mean is the one the data form recomputes later.
    if (Text6->text().trimmed().isEmpty())
        Text6_LostFocus();
    // No surrounding a chamber can have is stored, nor one clipped to fit.
    if (!BoxesWithinLimits({Text1, Text2, Text3, Text4, Text5, Text6}))
        return;
    Text_Change();

    ProgramState &st = State();
    const int chamber = st.CurrentChamber;
    const AirTempsFile air = AirTempsWorkFile();
    const std::optional<AirTempsRecord> before = air.readExisting(chamber);
    // Starting from the stored record keeps the fields this dialog does not show, such as
    // ForcedKappa. Only a new record takes the entering air from the data form, held to 5 to 40,
    // so that 45 is stored as 40.
    AirTempsRecord r = before.value_or(AirTempsRecord{});
    // A write refused stores nothing the dialog shows: it stays open with
    // its values, and the data form keeps the mean it had.
    const QString notStored =
        QStringLiteral("The Surrounding Temperatures of Chamber No %1 have NOT BEEN STORED")
            .arg(chamber);
    // The chambers between the old end and this one get records whose
    // surroundings are not set, by the file itself.
    if (!before)
        r.EnteringAirTemp = std::clamp<int16_t>(ToInteger(CeeDbl(m_in.enteringAir)), 5, 40);
    r.ChamberNo = r.ChamberNo2 = static_cast<int16_t>(chamber);
    r.Wall1Temp = static_cast<int16_t>(m_t[0]);
    r.Wall2Temp = static_cast<int16_t>(m_t[1]);
    r.Wall3Temp = static_cast<int16_t>(m_t[2]);
    r.Wall4Temp = static_cast<int16_t>(m_t[3]);
    r.RoofTemp = static_cast<int16_t>(m_t[4]);
    r.FloorTemp = static_cast<int16_t>(ChkD->isChecked() ? kGroundTemp : m_t[5]);
    // Read back from the text shown, so the stored mean is the one the user saw, rounded to 0.1
    // °C.
    r.MeanTemp = static_cast<float>(CeeDbl(TxtMean->text()));
    // Leaves before DataChanged and accept() are reached, so a failed write does not mark the
    // study as changed. After a successful one the flag is set only if the record is new or
    // differs from the one read before.
    if (const IoStatus w = WriteRecordOf(air, chamber, r); !w) {
        TellDialogWriteFailed(notStored, chamber, w);
        return;
    }
    // A changed surrounding is a change of the study.
    if (!before || !(*before == r))
        st.DataChanged = kTrue;
    accept();
}

} // namespace kv
