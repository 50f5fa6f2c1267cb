#include "main/dialogs/frm_forced_k.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/record_bytes.h"
#include "common/widgets/form_helpers.h"
#include "editors/walls/catalogue/wall_catalogue.h"
#include "main/dialogs/record_writes.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "platform/msgbox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

namespace kv {

namespace {

// The number at the start of a text, "." as decimal point; 0 without one.
double LeadingNumber(const QString &text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    const char *begin = bytes.constData();
    char *end = nullptr;
    const double v = std::strtod(begin, &end);
    // strtod also reads "inf", "nan" and hex forms, which a list never holds.
    if (end == begin || bytes.startsWith("0x") || bytes.startsWith("0X"))
        return 0;
    return std::isfinite(v) ? v : 0;
}

} // namespace

std::optional<double> WallKappa(const QString &wallName, const QString &wallCmText,
                                const QString &insulationName, const QString &insulationMmText)
{
    const auto tw = static_cast<float>(LeadingNumber(wallCmText) / 100);
    const auto ti = static_cast<float>(LeadingNumber(insulationMmText) / 1000);
    double r = 1.0 / 7 + 1.0 / 20;
    if (tw != 0 && !wallName.contains(QLatin1String("PANEL"))) {
        const auto wall = FindWall(ReadWallCatalogue(), wallName);
        const auto lw = wall ? static_cast<float>(LambdaValue(wall->Lambda)) : 0.0f;
        if (lw == 0)
            return std::nullopt;
        r += tw / lw;
    }
    if (ti != 0) {
        const auto insulation = FindInsulation(ReadInsulationCatalogue(), insulationName);
        const auto li = insulation ? static_cast<float>(LambdaValue(insulation->Lambda)) : 0.0f;
        if (li == 0)
            return std::nullopt;
        r += ti / li;
    }
    return 1.0 / static_cast<double>(static_cast<float>(r));
}

QString FormatKappa(double k)
{
    QString text = QString::number(k, 'f', 10);
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    qsizetype end = text.size();
    while (end > dot + 3 && text[end - 1] == QLatin1Char('0'))
        --end;
    text.truncate(end);
    text[dot] = QChar(Common().DecimalSign);
    return text;
}

FrmForced_k::FrmForced_k(const ForcedKappaInputs &in, QWidget *parent)
    : SunkenEdgeDialog(parent), m_in(in)
{
    setObjectName(QStringLiteral("FrmForced_k"));
    setWindowTitle(QStringLiteral("Setting Thermal Conductance Coefficient < k >"));
    setToolTip(QStringLiteral(" k in kcal/h·m²·°C : a U in W/m²·K divided by 1.163 "));
    // Each value's caption says its unit, so a U in W/m²·K is not typed as k.
    const QString unit = QStringLiteral(", [kcal/h·m²·°C] :  ");
    auto entry = [this](const char *name, bool readOnly) {
        auto *e = named(new QLineEdit(this), name);
        e->setReadOnly(readOnly);
        return e;
    };
    LblSpaceNo = new QLabel(this);
    LblSpaceNo->setObjectName(QStringLiteral("LblSpaceNo"));
    TxtSpaceName = entry("TxtSpaceName", true);
    TxtNormal = entry("TxtNormal", true);
    TxtNow = entry("TxtNow", true);
    TxtNew = entry("TxtNew", false);
    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdCANCEL = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCANCEL->setObjectName(QStringLiteral("CmdCANCEL"));
    InstallEntryKeys(TxtNew, QString(QChar(Common().DecimalSign)));
    InstallLimitsCheck(TxtNew, QStringLiteral("New Value of Coefficient k"), limits::ForcedKappa);

    auto *head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Chamber's No : "), this));
    head->addWidget(LblSpaceNo);
    head->addWidget(TxtSpaceName, 1);
    auto *grid = new QGridLayout;
    grid->addWidget(
        new QLabel(QStringLiteral("< k > , that emerges from wall selected") + unit, this), 0, 0);
    grid->addWidget(TxtNormal, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Current Value of Coefficient < k >") + unit, this),
                    1, 0);
    grid->addWidget(TxtNow, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("New Value of Coefficient < k >") + unit, this), 2,
                    0);
    grid->addWidget(TxtNew, 2, 1);
    grid->setColumnMinimumWidth(1, 150);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdCANCEL);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->addLayout(head);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Load.
    const ProgramState &st = State();
    LblSpaceNo->setText(TrimStr(st.CurrentChamber));
    TxtSpaceName->setText(st.ChamberRec.SpaceName.trimmed());
    const std::optional<double> k = WallKappa(in.wall, in.wallCm, in.insulation, in.insulationMm);
    const QString computed = k ? FormatKappa(*k) : QString();
    TxtNormal->setText(computed);
    const auto stored = AirTempsWorkFile().readExisting(st.CurrentChamber);
    TxtNow->setText(stored && stored->ForcedKappa != 0 ? TrimStr(stored->ForcedKappa) : computed);
    TxtNew->clear();
    // The one box the user types in has the focus from the start.
    TxtNew->setFocus();
    // Centred by the size its layout gives it, not by the size a window has
    // before it is first laid out (which put it against the right edge).
    adjustSize();
    CenterForm(this);

    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
    connect(CmdCANCEL, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmForced_k::Messages_K(int number)
{
    WarningBeeps();
    if (number != 1)
        return;
    const QString text =
        QStringLiteral("... You have selected that Coefficient < k > will be set automatically "
                       "from the Wall selected ...") +
        kLineBreak +
        QStringLiteral("                              ... and NOT by you  ...         ") +
        kLineBreak + QStringLiteral("        ") + kLineBreak +
        QStringLiteral("                           ... Are you sure for that ? ...    ") +
        kLineBreak;
    const int answer =
        MsgBox(text, vbYesNo | vbQuestion, QStringLiteral("  ! !   ATTENTION   ! ! "));
    State().DialogAnswer = answer == vbYes ? QStringLiteral("YES") : QStringLiteral("NO");
}

void FrmForced_k::CmdOK_Click()
{
    if (!BoxesWithinLimits({TxtNew}))
        return;
    ProgramState &st = State();
    const float v = static_cast<float>(CeeDbl(TxtNew->text().trimmed()));
    if (v == 0) {
        Messages_K(1);
        const bool yes = st.DialogAnswer == QLatin1String("YES");
        st.DialogAnswer.clear();
        if (!yes)
            return;
    }
    const int chamber = st.CurrentChamber;
    const AirTempsFile air = AirTempsWorkFile();
    const std::optional<AirTempsRecord> before = air.readExisting(chamber);
    // A new record leaves the surroundings to their own dialog: until it
    // has stored them the chamber is not calculated.
    AirTempsRecord r = before.value_or(UnsetAirTempsRecord(static_cast<int16_t>(chamber)));
    // A write refused stores nothing: the dialog stays open with the value,
    // and the data form's button keeps what is stored.
    const QString notStored =
        QStringLiteral("The Coefficient < k > of Chamber No %1 has NOT BEEN STORED").arg(chamber);
    // The chambers between the old end and this one get records whose
    // surroundings are not set, by the file itself.
    if (!before)
        r.EnteringAirTemp = std::clamp<int16_t>(ToInteger(CeeDbl(m_in.enteringAir)), 5, 40);
    r.ChamberNo = r.ChamberNo2 = static_cast<int16_t>(chamber);
    r.ForcedKappa = v;
    if (const IoStatus w = WriteRecordOf(air, chamber, r); !w) {
        TellDialogWriteFailed(notStored, chamber, w);
        return;
    }
    // A value read as 0 is "not forced": the button shows nothing then.
    m_caption = v == 0 ? QString() : TxtNew->text();
    // A forced k (or its end) is a change of the study.
    if (before.value_or(AirTempsRecord{}).ForcedKappa != v)
        st.DataChanged = kTrue;
    accept();
}

} // namespace kv
