/*
 * Shows the recent studies in a two-column grid and recalls, describes or deletes the current one.
 * The grid is a copy of what ReadRecentFiles returns: FillGrid reloads it and sets m_entries, so
 * it has to run again after anything that may change the list. Grid rows count from 0 and list
 * entries from 1; activeRow makes that step for the handlers that act on an entry. Opening a study
 * is left to RecallRecentStudy, whose result decides whether the dialog closes.
 */
#include "main/project/frm_rec_files_s.h"

#include "common/widgets/form_helpers.h"
#include "main/project/dialog_fit.h"
#include "main/project/project_services.h"
#include "main/state/program_state.h"
#include "main/study/recent_files.h"
#include "main/study/study_list.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace kv {

namespace {
// The least number of rows drawn. With 3 entries the grid has 26 rows, 23 of them blank and
// without items, so a valid grid row need not stand for an entry.
constexpr int kGridRows = 26;
} // namespace

FrmRecFiles_S::FrmRecFiles_S(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRecFiles_S"));
    setWindowTitle(QStringLiteral(
        "Recent Opened Files   (< F2 > --> File Name & Folder, if the are not fully revealed) "));
    fpSpread1 = named(new QTableWidget(this), "fpSpread1");
    LblThema = named(new QLabel(this), "LblThema");
    Label1 = named(new QLabel(QStringLiteral("From the Newest (with No 1), to the Oldest"), this),
                   "Label1");
    CmdRecall = named(new QPushButton(QStringLiteral("Recall"), this), "CmdRecall");
    CmdCANCEL = named(new QPushButton(QStringLiteral("Cancel"), this), "CmdCANCEL");
    Image1 = named(new QToolButton(this), "Image1");
    Image1->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    Image1->setToolTip(QStringLiteral("Delete from the list (Ctrl+Delete)"));
    Image1->setAutoRaise(true);
    // Enter in the dialog presses this button, unless another auto-default button has the focus.
    CmdRecall->setDefault(true);
    CmdRecall->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    CmdCANCEL->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    LblThema->setFrameShape(QFrame::Panel);
    LblThema->setFrameShadow(QFrame::Sunken);
    LblThema->setMinimumHeight(26);

    fpSpread1->setColumnCount(2);
    fpSpread1->setHorizontalHeaderLabels({QStringLiteral("FILE NAME"), QStringLiteral("FOLDER")});
    fpSpread1->horizontalHeaderItem(0)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fpSpread1->horizontalHeaderItem(1)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    fpSpread1->setSelectionBehavior(QAbstractItemView::SelectRows);
    fpSpread1->setSelectionMode(QAbstractItemView::SingleSelection);
    fpSpread1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    fpSpread1->setColumnWidth(0, 220);
    fpSpread1->horizontalHeader()->setStretchLastSection(true);
    // The table has the focus most of the time and gets the keys first; without the filter the
    // shortcuts would depend on what the table passes on.
    fpSpread1->installEventFilter(this);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Image1);
    buttons->addStretch();
    buttons->addWidget(CmdRecall);
    buttons->addWidget(CmdCANCEL);
    auto *top = new QVBoxLayout(this);
    top->addWidget(Label1);
    top->addWidget(fpSpread1, 1);
    top->addWidget(LblThema);
    top->addLayout(buttons);
    FitDialogToScreen(*this, QSize(760, 520));

    // The signal gives a 0-based row, or -1 when no cell is current; adding 1 makes that 0, for
    // which ShowTitle clears the label.
    connect(fpSpread1, &QTableWidget::currentCellChanged, this,
            [this](int row, int, int, int) { ShowTitle(row + 1); });
    connect(fpSpread1, &QTableWidget::cellDoubleClicked, this, [this] { CmdRecall_Click(); });
    connect(CmdRecall, &QPushButton::clicked, this, &FrmRecFiles_S::CmdRecall_Click);
    connect(CmdCANCEL, &QPushButton::clicked, this, &QDialog::reject);
    connect(Image1, &QToolButton::clicked, this, &FrmRecFiles_S::DeleteCurrentFile);

    FillGrid();
    // With an empty list no row is made current, so activeRow stays 0 and hasEntries tells the
    // caller not to show the dialog.
    if (m_entries > 0) {
        fpSpread1->setCurrentCell(0, 0);
        ShowTitle(1);
    }
}

// Keeps grid row r equal to entry r + 1 of the list; the handlers rely on that order, so the grid
// must not be sorted or filtered.
void FrmRecFiles_S::FillGrid()
{
    const QStringList entries = ReadRecentFiles();
    m_entries = static_cast<int>(entries.size());
    // Deletes the old items but keeps the headers; rows past the new end of the list are blank
    // again.
    fpSpread1->clearContents();
    fpSpread1->setRowCount(qMax(kGridRows, m_entries));
    for (int r = 0; r < m_entries; ++r) {
        QString folder, name;
        SplitRecentEntry(entries[r], folder, name);
        auto *n = new QTableWidgetItem(name.trimmed());
        auto *f = new QTableWidgetItem(folder.trimmed());
        // An entry that cannot be reached now stays listed, greyed.
        if (!QFileInfo(entries[r]).isFile()) {
            n->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
            f->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        }
        // The table takes ownership of both items.
        fpSpread1->setItem(r, 0, n);
        fpSpread1->setItem(r, 1, f);
    }
}

// currentRow is -1 without a current cell, which becomes 0 here and fails the callers' row < 1
// test.
int FrmRecFiles_S::activeRow() const
{
    return fpSpread1->currentRow() + 1;
}

void FrmRecFiles_S::ShowTitle(int row)
{
    // Read afresh rather than taken from the grid, whose texts are trimmed and split in two.
    const QStringList entries = ReadRecentFiles();
    if (row < 1 || row > entries.size()) {
        LblThema->clear();
        return;
    }
    LblThema->setText(ReadStudyTitle(entries[row - 1]));
}

void FrmRecFiles_S::CmdRecall_Click()
{
    const int row = activeRow();
    // A double click on a blank filler row ends here too, and does nothing.
    if (row < 1 || row > m_entries)
        return;
    // Asks about unsaved data, opens the study and moves its entry to the top; false covers a
    // cancelled question as well as a failed open.
    if (RecallRecentStudy(row)) {
        accept();
        return;
    }
    // Stays open (cancelled, or the study could not be opened).
    FillGrid();
}

void FrmRecFiles_S::DeleteCurrentFile()
{
    const int row = activeRow();
    const QStringList entries = ReadRecentFiles();
    // Unlike Recall, a delete on a blank row or without a current row closes the dialog.
    if (row < 1 || row > entries.size()) {
        reject();
        return;
    }
    QString folder, name;
    SplitRecentEntry(entries[row - 1], folder, name);
    Beeps(4);
    const QString prompt = QStringLiteral("                                F I L E :       \r") +
                           name + QStringLiteral("\r") +
                           QStringLiteral("WILL BE DELETED FORM RECENT FILE LIST !!...\r") +
                           QStringLiteral("      Proceed with Deletion ??       \r");
    // No is the default button, so a hasty Enter deletes nothing.
    const int answer = MsgBox(prompt, vbYesNo | vbCritical | vbDefaultButton2,
                              QStringLiteral("!!  ATTENTION  !!"));
    if (answer != vbYes)
        return;
    // A failed delete is only reported; the grid is reloaded either way and shows what the list
    // really holds.
    if (const IoStatus s = DeleteRecentEntry(row); !s)
        MsgBox(RecentListNotChangedText(s), vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
    FillGrid();
}

void FrmRecFiles_S::ShowDetails()
{
    const int r = fpSpread1->currentRow();
    if (r < 0)
        return;
    // Blank filler rows have no items, so both pointers may be null; the texts then stay empty and
    // no box appears.
    const QTableWidgetItem *n = fpSpread1->item(r, 0);
    const QTableWidgetItem *f = fpSpread1->item(r, 1);
    const QString name = n ? n->text().trimmed() : QString();
    const QString folder = f ? f->text().trimmed() : QString();
    if (name.isEmpty() || folder.isEmpty())
        return;
    MsgBox(QStringLiteral("File's Name : < ") + name + QStringLiteral(" >\r\rFiles' Folder < : ") +
               folder + QStringLiteral(" >"),
           vbInformation);
}

void FrmRecFiles_S::keyPressEvent(QKeyEvent *event)
{
    // Only the Ctrl bit is tested, so Ctrl+Shift+Delete deletes as well, while Delete alone goes
    // on to QDialog.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        DeleteCurrentFile();
        return;
    }
    if (event->key() == Qt::Key_F2) {
        ShowDetails();
        return;
    }
    // QDialog must still get the other keys, as it handles Escape and Enter.
    QDialog::keyPressEvent(event);
}

bool FrmRecFiles_S::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == fpSpread1 && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        if ((ke->key() == Qt::Key_Delete && (ke->modifiers() & Qt::ControlModifier)) ||
            ke->key() == Qt::Key_F2) {
            // Uses the dialog's own handler, then returns true so that the table does not see the
            // key as well.
            keyPressEvent(ke);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kv
