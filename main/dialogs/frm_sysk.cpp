/*
 * Edits one packaging record, found by the number of the current chamber. The constructor fills
 * the boxes from that record, or proposes the first material with its specific heat when the data
 * form shows no packaging. OK either blanks the record, when deletion is ticked, or checks
 * material, heat and weight in turn and writes them. The shared flags follow the result, and the
 * caller can read the indicator afterwards; a refused write keeps the dialog open.
 */
#include "main/dialogs/frm_sysk.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/widgets/form_helpers.h"
#include "main/dialogs/packaging.h"
#include "main/dialogs/record_writes.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "platform/msgbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

FrmSysk::FrmSysk(bool indicatorShown, QWidget *parent)
    : SunkenEdgeDialog(parent), m_indicator(indicatorShown)
{
    setObjectName(QStringLiteral("FrmSysk"));
    setWindowTitle(QStringLiteral("Packaging of Products Characteristics"));
    Label1 = named(new QLabel(QStringLiteral("PACKAGING MATERIAL :"), this), "Label1");
    Cbo_SyskMaterial = named(new QComboBox(this), "Cbo_SyskMaterial");
    Cbo_SyskMaterial->setEditable(true);
    // A material may be typed freely, but it is not added to the list. Indexes therefore keep
    // matching the table of proposed specific heats.
    Cbo_SyskMaterial->setInsertPolicy(QComboBox::NoInsert);
    Label2 = named(new QLabel(QStringLiteral("MATERIAL's SPECIFIC HEAT, [Kcal/Kg.°C] :"), this),
                   "Label2");
    Txt_cp = named(new QLineEdit(this), "Txt_cp");
    Label3 =
        named(new QLabel(QStringLiteral("PACKAGING MATERIAL WEIGHT, [Kg] : "), this), "Label3");
    Txt_Weight = named(new QLineEdit(this), "Txt_Weight");
    Chk_Sysk_Del =
        named(new QCheckBox(QStringLiteral("DELETE any Packaging Data of Product"), this),
              "Chk_Sysk_Del");
    Cmd_OK = named(new QPushButton(QStringLiteral("OK"), this), "Cmd_OK");
    Cmd_NoMaterial =
        named(new QPushButton(QStringLiteral(" No Material  "), this), "Cmd_NoMaterial");
    Cmd_Cancel = named(new QPushButton(QStringLiteral("Cancel"), this), "Cmd_Cancel");

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Cbo_SyskMaterial, 0, 1);
    grid->addWidget(Cmd_NoMaterial, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Txt_cp, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Txt_Weight, 2, 1);
    grid->setColumnMinimumWidth(1, 180);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->addLayout(grid);
    layout->addWidget(Chk_Sysk_Del);
    layout->addLayout(buttons);

    const QString sign(QChar(Common().DecimalSign));
    InstallEntryKeys(Txt_cp, sign);
    InstallEntryKeys(Txt_Weight, sign);
    InstallLimitsCheck(Txt_cp, QStringLiteral("MATERIAL's SPECIFIC HEAT, [Kcal/Kg.°C]"),
                       limits::PackagingHeat);
    InstallLimitsCheck(Txt_Weight, QStringLiteral("PACKAGING MATERIAL WEIGHT, [Kg]"),
                       limits::PackagingWeight);

    // Load.
    Cbo_SyskMaterial->addItems(PackagingMaterials());
    // Filling an empty combo box can select its first item, so the selection and the text are
    // cleared before the record decides what to show.
    Cbo_SyskMaterial->setCurrentIndex(-1);
    Cbo_SyskMaterial->setEditText(QString());
    const int chamber = State().CurrentChamber;
    const PackagingRecord rec = ReadPackagingRecord(chamber);
    if (m_indicator) {
        if (PackagingWorkFile().exists()) {
            const QString material = rec.Material.trimmed();
            // A material typed by hand is not in the list and gives -1. The text is set after the
            // index, because setting the index replaces the edit text.
            const int index = Cbo_SyskMaterial->findText(material);
            Cbo_SyskMaterial->setCurrentIndex(index);
            Cbo_SyskMaterial->setEditText(material);
            Txt_cp->setText(TrimStr(rec.SpecificHeat));
            Txt_Weight->setText(TrimStr(rec.Weight));
        }
    } else {
        Cbo_SyskMaterial->setCurrentIndex(0);
        // Called directly, since setCurrentIndex does not send activated(), the signal connected
        // below. The first material thus brings its proposed heat, 0.3216 with a point as decimal
        // sign.
        Cbo_SyskMaterial_Click();
        Txt_Weight->clear();
    }
    // Both values must be other than 0: a record with a heat but no weight counts as no packaging.
    // OK uses this to decide whether the study changes.
    HadPackagingData = rec.SpecificHeat != 0 && rec.Weight != 0;
    // Centred by the size its layout gives it (see FrmForced_k).
    adjustSize();
    CenterForm(this);

    // This signal comes only from a choice by the user, so showing a stored record does not
    // replace its specific heat by the proposed one.
    connect(Cbo_SyskMaterial, &QComboBox::activated, this, [this] { Cbo_SyskMaterial_Click(); });
    connect(Chk_Sysk_Del, &QCheckBox::clicked, this, [this] { Chk_Sysk_Del_Click(); });
    connect(Cmd_NoMaterial, &QPushButton::clicked, this, [this] { Cmd_NoMaterial_Click(); });
    connect(Cmd_OK, &QPushButton::clicked, this, [this] { Cmd_OK_Click(); });
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmSysk::Cbo_SyskMaterial_Click()
{
    const int index = Cbo_SyskMaterial->currentIndex();
    if (index < 0)
        return;
    // The last material, index 4, has no proposed heat and gives an empty text, which clears the
    // box for an entry by hand.
    Txt_cp->setText(ProposedSpecificHeat(index));
}

// Ticking the box deletes nothing yet; it sets the shared flag and locks the entry fields. The
// record is blanked when OK is pressed.
void FrmSysk::Chk_Sysk_Del_Click()
{
    const bool del = Chk_Sysk_Del->isChecked();
    State().PackagingDataExists = del ? kFalse : kTrue;
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Cbo_SyskMaterial),
                       static_cast<QWidget *>(Label2), static_cast<QWidget *>(Txt_cp),
                       static_cast<QWidget *>(Label3), static_cast<QWidget *>(Txt_Weight),
                       static_cast<QWidget *>(Cmd_NoMaterial)})
        w->setEnabled(!del);
}

// Clears the material only and keeps heat and weight. OK then stops at message 1 until a material
// is chosen or typed.
void FrmSysk::Cmd_NoMaterial_Click()
{
    Cbo_SyskMaterial->setCurrentIndex(-1);
    Cbo_SyskMaterial->setEditText(QString());
}

void FrmSysk::Cmd_OK_Click()
{
    ProgramState &st = State();
    const int chamber = st.CurrentChamber;
    // A write refused stores nothing: the dialog stays open with its values,
    // and the data form's sign shows the packaging that is stored.
    const QString notStored =
        QStringLiteral("The Packaging of Chamber No %1 has NOT BEEN STORED").arg(chamber);
    // Deletion comes before the entry checks, so the contents of the locked boxes do not matter.
    // The record is overwritten with a blank one in its place rather than removed, since a
    // record's position tells its chamber.
    if (Chk_Sysk_Del->isChecked()) {
        if (const IoStatus w =
                WritePackagingRecord(chamber, BlankPackagingRecord(static_cast<int16_t>(chamber)));
            !w) {
            TellDialogWriteFailed(notStored, chamber, w);
            return;
        }
        st.PackagingDataExists = kFalse;
        m_indicator = false;
        // Blanking a record that held no packaging does not mark the study as changed.
        if (HadPackagingData) {
            HadPackagingData = false;
            st.DataChanged = kTrue;
        }
        accept();
        return;
    }

    // Kept so that a refused write can put the shared flag back to what it was.
    const auto existedBefore = st.PackagingDataExists;
    st.PackagingDataExists = kTrue;
    // A material of blanks only would be stored as no packaging at all and
    // silently dropped when the chamber is shown again: ask for one instead.
    const QString material =
        Cbo_SyskMaterial->currentText().trimmed().left(kPackagingMaterialWidth);
    if (material.isEmpty()) {
        SyskMessages(1);
        Cbo_SyskMaterial->setFocus();
        return;
    }
    if (!BoxesWithinLimits({Txt_cp, Txt_Weight}))
        return;
    const double cp = CeeDbl(Txt_cp->text());
    // A 0 must not be stored for heat or weight, because the record would count as no packaging
    // when it is next opened. The checks follow the order of the boxes, and each puts the focus
    // where the entry is needed.
    if (cp == 0) {
        SyskMessages(2);
        Txt_cp->setFocus();
        return;
    }
    const double weight = CeeDbl(Txt_Weight->text());
    if (weight == 0) {
        SyskMessages(3);
        Txt_Weight->setFocus();
        return;
    }
    // Read before the write; afterwards it would return the new values and the comparison below
    // would find no change.
    const PackagingRecord before = ReadPackagingRecord(chamber);
    const PackagingRecord rec{static_cast<int16_t>(chamber), material, cp, weight, 0};
    if (const IoStatus w = WritePackagingRecord(chamber, rec); !w) {
        st.PackagingDataExists = existedBefore;
        TellDialogWriteFailed(notStored, chamber, w);
        return;
    }
    // Set only once the write has succeeded, because the caller takes its sign from it through
    // indicatorShown().
    m_indicator = true;
    // New packaging, or changed values of the old: the study differs.
    if (!HadPackagingData || before.Material.trimmed() != material || before.SpecificHeat != cp ||
        before.Weight != weight)
        st.DataChanged = kTrue;
    accept();
}

void FrmSysk::SyskMessages(int kind)
{
    QString text;
    switch (kind) {
    case 1:
        text = QStringLiteral("... You HAVE NOT set the Packaging Material ...");
        break;
    case 2:
        text =
            QStringLiteral("... You HAVE NOT set the Specific Heat of the Packaging Material ...");
        break;
    case 3:
        text = QStringLiteral("You HAVE NOT set the Weight of the Packaging Material ...");
        break;
    // An unknown kind returns before the beeps, so it makes neither sound nor message.
    default:
        return;
    }
    WarningBeeps();
    MsgBox(text + kLineBreak, vbCritical, QStringLiteral("!!... ATTENTION ...!!"));
}

} // namespace kv
