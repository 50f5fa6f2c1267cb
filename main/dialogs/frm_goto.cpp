/*
 * Builds a list with one row per record of the chamber file and loads the record behind the chosen
 * row into the shared program state. Row n - 1 stands for chamber n, and both the preselection and
 * the pick depend on that. A double click and OK end in the same handler, which sets the current
 * chamber, runs the hooks and closes the dialog. State().EventLock makes that handler do nothing
 * while it is set.
 */
#include "main/dialogs/frm_goto.h"

#include "common/number_text.h"
#include "common/widgets/form_helpers.h"
#include "main/dialogs/similar_chambers.h"
#include "main/records/working_files.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

// Refreshes State().ChamberCount on the way, and LstSpaces_DblClick tests that count later.
// Chamber 7 gives "   7. " and its trimmed name.
QStringList GoToListItems()
{
    const ChamberFile chambers = ChamberWorkFile();
    State().ChamberCount = chambers.count();
    QStringList items;
    for (int i = 1; i <= State().ChamberCount; ++i) {
        // Five-digit numbers simply take more room.
        const QString number = TrimStr(i);
        items.append(number.rightJustified(4, QLatin1Char(' ')) + QStringLiteral(". ") +
                     chambers.read(i).SpaceName.trimmed());
    }
    return items;
}

FrmGoTo::FrmGoTo(QWidget *parent) : SunkenEdgeDialog(parent)
{
    setObjectName(QStringLiteral("FrmGoTo"));
    setWindowTitle(QStringLiteral("GoTo Chamber with No ..."));
    Label1 = new QLabel(QStringLiteral("\"Double Click\" on a Chamber to GoTo it"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    LstSpaces = new QListWidget(this);
    LstSpaces->setObjectName(QStringLiteral("LstSpaces"));
    QFont mono = LstSpaces->font();
    mono.setFamily(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    LstSpaces->setFont(mono); // keeps the numbers aligned
    Cmd_OK = new QPushButton(QStringLiteral("OK"), this);
    Cmd_OK->setObjectName(QStringLiteral("Cmd_OK"));
    Cmd_Cancel = new QPushButton(QStringLiteral("Cancel"), this);
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(Label1);
    layout->addWidget(LstSpaces, 1);
    layout->addLayout(buttons);
    resize(420, 360);

    // Load.
    ProgramState &st = State();
    st.EventLock = kTrue;
    LstSpaces->clear();
    for (const QString &text : GoToListItems()) {
        auto *item = new QListWidgetItem(text);
        item->setToolTip(text);
        LstSpaces->addItem(item);
    }
    // Chambers count from 1 and rows from 0; a CurrentChamber of 0 gives row -1, which selects
    // nothing.
    LstSpaces->setCurrentRow(st.CurrentChamber - 1);
    st.EventLock = kFalse;
    CenterForm(this);

    // The chamber double-clicked is the one opened, whatever was selected
    // before.
    connect(LstSpaces, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        // The handler reads the current row, not the item clicked, so the item has to become
        // current first.
        if (item && !State().EventLock)
            LstSpaces->setCurrentItem(item);
        LstSpaces_DblClick();
    });
    connect(Cmd_OK, &QPushButton::clicked, this, [this] { LstSpaces_DblClick(); });
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FrmGoTo::LstSpaces_DblClick()
{
    ProgramState &st = State();
    if (st.EventLock)
        return;
    if (st.ChamberCount > 0) {
        // The choice is taken before the click sound plays.
        const int k = LstSpaces->currentRow() + 1;
        ClickSound();
        st.EventLock = kTrue;
        const ChamberFile chambers = ChamberWorkFile();
        st.ChamberCount = chambers.count();
        // Without a current row k is 0 and no chamber is loaded: the state keeps its chamber and
        // m_picked stays false, though the hooks still run.
        if (k >= 1 && k <= st.ChamberCount) {
            st.ChamberRec = chambers.read(k);
            st.CurrentChamber = k;
            m_picked = true;
        }
        // The state already holds the new chamber here, and the lock stays up until the hooks and
        // the display rule are done.
        if (AppHooks().ShowChamber)
            AppHooks().ShowChamber();
        if (AppHooks().SnapshotChamberFields)
            AppHooks().SnapshotChamberFields();
        ApplyChkUpdDisplayRule();
        st.EventLock = kFalse;
    }
    // Reached without a load too, as with an empty file, so acceptance alone does not mean that a
    // chamber was picked; picked() tells.
    accept();
}

} // namespace kv
