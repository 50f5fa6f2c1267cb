/*
 * Lets the user choose between printing results or data, with or without a summary, and then opens
 * the print dialog. The choices go straight into the shared program state at each click, so OK has
 * nothing to collect. One shared pointer tracks the open dialog; showing, finding and closing it
 * all go through that pointer. A new dialog resets the choices, while one brought forward keeps
 * them.
 */
#include "main/print/frm_pr_sel.h"

#include "common/widgets/form_helpers.h"
#include "main/print/frm_prnr.h"
#include "main/print/print_dialog_base.h"
#include "main/state/program_state.h"
#include "main/window/mdi_form1.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace kv {

namespace {

// A QPointer turns null by itself when the dialog is destroyed, so a dialog the user has closed is
// not mistaken for an open one.
QPointer<FrmPrSel> &Instance()
{
    static QPointer<FrmPrSel> instance;
    return instance;
}

} // namespace

FrmPrSel::FrmPrSel(QWidget *parent) : SunkenEdgeDialog(parent)
{
    setObjectName(QStringLiteral("FrmPrSel"));
    setWindowTitle(QStringLiteral("PRINTING SELECTIONS"));

    Frame1 = named(new QGroupBox, "Frame1");
    Option1 = named(new QRadioButton(QStringLiteral("Print RESULTS")), "Option1");
    Option2 = named(new QRadioButton(QStringLiteral("Print DATA")), "Option2");
    Check1 = named(new QCheckBox(QStringLiteral("Print Summary")), "Check1");
    auto *choices = new QVBoxLayout(Frame1);
    choices->addWidget(Option1);
    choices->addWidget(Option2);
    choices->addSpacing(6);
    choices->addWidget(Check1);

    SSCommand1 = named(new QPushButton(QStringLiteral("  OK  ")), "SSCommand1");
    SSCommand1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    SSCommand1->setDefault(true);
    SSCommand1->setMinimumHeight(36);

    const auto waitLabel = [](const char *name, const QString &text) {
        auto *l = named(new QLabel(text), name);
        QFont f = l->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.3);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        l->setStyleSheet(QStringLiteral("color: #C00000; background: #FFFFE0; padding: 2px 8px;"));
        // Hidden explicitly, so that showing the dialog does not show the label with it.
        l->hide();
        return l;
    };
    Lbl1 = waitLabel("Lbl1", QStringLiteral("PLEASE"));
    Lbl2 = waitLabel("Lbl2", QStringLiteral("WAIT"));

    auto *right = new QVBoxLayout;
    right->addStretch(1);
    right->addWidget(Lbl1);
    right->addWidget(Lbl2);
    right->addStretch(1);
    right->addWidget(SSCommand1);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(14, 14, 14, 14);
    outer->addWidget(Frame1, 1);
    outer->addSpacing(10);
    outer->addLayout(right);

    // The clicked signal comes from the user, not from setChecked, so the defaults set below do
    // not run these slots.
    connect(Option1, &QRadioButton::clicked, this, &FrmPrSel::Option1_Click);
    connect(Option2, &QRadioButton::clicked, this, &FrmPrSel::Option2_Click);
    connect(Check1, &QCheckBox::clicked, this, &FrmPrSel::Check1_Click);
    connect(SSCommand1, &QPushButton::clicked, this, &FrmPrSel::SSCommand1_Click);

    // Load.
    adjustSize();
    // Placed after adjustSize, when the dialog has its size.
    CenterForm(this, DataToolbarTwips());
    Option1->setChecked(true);
    Check1->setChecked(false);
    ProgramState &s = State();
    // Written by hand to agree with the buttons as just set; values left from an earlier dialog
    // are replaced.
    s.PrintData = kFalse;
    s.PrintResults = kTrue;
    s.PrintSummary = kFalse;
}

FrmPrSel::~FrmPrSel()
{
    // After ClosePrintSelection the pointer may already hold a newer dialog, which this late
    // destructor must not clear.
    if (Instance() == this)
        Instance() = nullptr;
}

void FrmPrSel::Option1_Click()
{
    // Keeps the button right when the method is called directly. PrintData and PrintResults are
    // set as opposites in both option slots.
    Option1->setChecked(true);
    State().PrintData = kFalse;
    State().PrintResults = kTrue;
}

void FrmPrSel::Option2_Click()
{
    Option2->setChecked(true);
    ProgramState &s = State();
    s.PrintData = kTrue;
    s.PrintResults = kFalse;
    s.PrintSummary = kFalse;
}

void FrmPrSel::Check1_Click()
{
    State().PrintSummary = Check1->isChecked() ? kTrue : kFalse;
}

void FrmPrSel::SSCommand1_Click()
{
    ClickSound();
    Lbl1->show();
    Lbl2->show();
    // Painted at once, since show alone waits for the event loop, which does not run before the
    // next steps.
    Lbl1->repaint();
    Lbl2->repaint();
    // The selection is done with: the print dialog follows on its own.
    ClosePrintSelection();
    ShowPrintDialog();
}

void ShowPrintSelection()
{
    // A reference, so the assignment below changes the shared pointer itself.
    QPointer<FrmPrSel> &p = Instance();
    if (p) {
        p->show();
        p->raise();
        p->activateWindow();
        return;
    }
    p = new FrmPrSel(MainWindow());
    // Closing the window destroys the dialog, and the next call builds a new one with the default
    // choices.
    p->setAttribute(Qt::WA_DeleteOnClose);
    p->show();
}

FrmPrSel *PrintSelectionDialog()
{
    return Instance();
}

void ClosePrintSelection()
{
    QPointer<FrmPrSel> &p = Instance();
    if (!p)
        return;
    FrmPrSel *dialog = p;
    // Cleared before the object is gone, so that ShowPrintSelection, called in the meantime, makes
    // a new dialog instead of raising this one.
    p = nullptr;
    dialog->hide();
    // Deletion waits for the event loop because SSCommand1_Click calls this from inside the
    // dialog's own slot; a plain delete would destroy the object while its method still runs.
    dialog->deleteLater();
}

} // namespace kv
