/*
 * Lists the stored studies by title and returns the path of the one the user opens. The
 * constructor rebuilds the index of the studies folder, reads it back and fills the list, while
 * selecting a row reads the index again for the details below. The row number is the shared key:
 * list entry, index record and file name must stand in the same order. Open works only after a row
 * has been picked and its details shown.
 */
#include "main/project/frm_open_save.h"

#include "common/common_state.h"
#include "common/paths.h"
#include "common/widgets/form_helpers.h"
#include "main/project/dialog_fit.h"
#include "main/project/project_services.h"
#include "main/state/program_state.h"
#include "main/study/study_list.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QToolTip>
#include <QVBoxLayout>

namespace kv {

namespace {
// Returns the label it was given, so that making, naming and framing fit in one expression.
QLabel *sunken(QLabel *l)
{
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

// "##,###": empty for 0, the group sign from 1 000 on.
QString CountText(int n)
{
    if (n == 0)
        return {};
    QString digits = QString::number(n);
    // Goes from right to left, so that a sign put in does not shift the places still to come. For
    // 1234567 the signs go in at 4 and then at 1, giving 1, 234 and 567 as groups.
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QChar(Common().ThousandsSign));
    return digits;
}
} // namespace

FrmOpenSave::FrmOpenSave(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmOpenSave"));
    setWindowTitle(QStringLiteral("Studies"));
    DirList = named(new FolderList(this), "DirList");
    FileList = named(new StudyFileList(this), "FileList");
    DirList->hide();
    FileList->hide();
    LstStudies = named(new QListWidget(this), "LstStudies");
    LstStudies->setMouseTracking(true);
    // The viewport, not the list itself, receives the tooltip events of an item view, so the
    // filter must sit there.
    LstStudies->viewport()->installEventFilter(this);
    LblNumber = sunken(named(new QLabel(this), "LblNumber"));
    LblFileName = sunken(named(new QLabel(this), "LblFileName"));
    LblFilePath = sunken(named(new QLabel(this), "LblFilePath"));
    LblFileDate = sunken(named(new QLabel(this), "LblFileDate"));
    LblFileTime = sunken(named(new QLabel(this), "LblFileTime"));
    LblNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    LblNumber->setMinimumWidth(60);
    Label1 = named(new QLabel(QStringLiteral("NAME OF STUDY FILE"), this), "Label1");
    Label2 = named(new QLabel(QStringLiteral("PATH (FOLDER) OF STUDY FILE"), this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("FILE's DATE : "), this), "Label3");
    Label4 = named(new QLabel(QStringLiteral("FILE's TIME : "), this), "Label4");
    CmdOpenSave = named(new QPushButton(QStringLiteral("Open"), this), "CmdOpenSave");
    CmdClassic = named(new QPushButton(QStringLiteral(" List of FILE NAMES "), this), "CmdClassic");
    CmdOpenSave->setDefault(true);
    CmdOpenSave->setMinimumWidth(110);

    auto *details = new QGridLayout;
    details->addWidget(Label1, 0, 0);
    details->addWidget(LblFileName, 0, 1, 1, 3);
    details->addWidget(Label2, 1, 0);
    details->addWidget(LblFilePath, 1, 1, 1, 3);
    details->addWidget(Label3, 2, 0);
    details->addWidget(LblFileDate, 2, 1);
    details->addWidget(Label4, 2, 2);
    details->addWidget(LblFileTime, 2, 3);
    details->setColumnStretch(1, 1);
    details->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LblNumber);
    buttons->addStretch();
    buttons->addWidget(CmdClassic);
    buttons->addWidget(CmdOpenSave);

    auto *top = new QVBoxLayout(this);
    top->addWidget(LstStudies, 1);
    top->addLayout(details);
    top->addLayout(buttons);
    FitDialogToScreen(*this, QSize(760, 500));

    // The current row changes by keyboard as well as by mouse, so the details follow the arrow
    // keys too.
    connect(LstStudies, &QListWidget::currentRowChanged, this, [this] { LstStudies_Click(); });
    connect(LstStudies, &QListWidget::itemDoubleClicked, this, [this] { CmdOpenSave_Click(); });
    connect(CmdOpenSave, &QPushButton::clicked, this, &FrmOpenSave::CmdOpenSave_Click);
    connect(CmdClassic, &QPushButton::clicked, this, &FrmOpenSave::CmdClassic_Click);

    // Load: the studies folder (or the default one, said so), its index, its titles.
    const QString folder = StudiesFolderForDialogs(this);
    // Without a usable folder the dialog still opens, but with an empty list, where Open does
    // nothing.
    if (folder.isEmpty() || !DirList->setPath(folder))
        return;
    FileList->setFolder(DirList->path());
    // An index that could not be made is told, and one that could not be
    // read lists no studies; the files themselves are still in the file list.
    if (const IoStatus made = MakeCurrentStudiesFile(DirList->path()); !made)
        MsgBox(QStringLiteral("!! The List of Studies CANNOT be WRITTEN !!\r") + made.message,
               vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
    m_folder = SlashPath(DirList->path());
    // Read right after the index is made, since CmdOpenSave_Click takes the file by row number and
    // needs the same order as the records.
    m_files = StudyFilesOf(m_folder);
    const Result<QList<StudyListRecord>> index = ReadStudiesFile();
    const QList<StudyListRecord> recs = index ? *index : QList<StudyListRecord>();
    // Each record gets an entry, even with a blank title; skipping one would shift the rows
    // against records and files.
    for (const StudyListRecord &r : recs)
        LstStudies->addItem(r.Title.trimmed());
    LblNumber->setText(CountText(static_cast<int>(recs.size())));
}

void FrmOpenSave::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // No study is highlighted until the user picks one: set through the view,
    // so that the list taking the focus does not make its first entry current
    // (and Open open it).
    LstStudies->setCurrentIndex(QModelIndex());
    // Clearing the current entry gives row -1, which LstStudies_Click ignores, so the details are
    // emptied here.
    LstStudies->clearSelection();
    LblFilePath->setText(DirList->path());
    // An empty file name also keeps CmdOpenSave_Click from opening anything.
    LblFileName->clear();
    LblFileDate->clear();
    LblFileTime->clear();
}

bool FrmOpenSave::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LstStudies->viewport() && event->type() == QEvent::ToolTip) {
        auto *he = static_cast<QHelpEvent *>(event);
        QListWidgetItem *it = LstStudies->itemAt(he->pos());
        // The tooltip repeats the entry's text, which helps where a long title is cut off; over
        // the blank part of the list an old tooltip is taken away.
        if (it)
            QToolTip::showText(he->globalPos(), it->text(), LstStudies);
        else
            QToolTip::hideText();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Reads the index file afresh at each pick and uses the row as the record number. If the file
// cannot be read, or now has fewer records than the row needs, the details stay as they were.
void FrmOpenSave::LstStudies_Click()
{
    const int row = LstStudies->currentRow();
    if (row < 0)
        return;
    const Result<QList<StudyListRecord>> recs = ReadStudiesFile();
    if (!recs || row >= recs->size())
        return;
    const StudyListRecord &r = (*recs)[row];
    setWindowTitle(r.Title.trimmed());
    LblFilePath->setText(r.Folder.trimmed());
    LblFileName->setText(r.FileName.trimmed());
    LblFileDate->setText(QStringLiteral(" < ") + r.FileDate.trimmed() + QStringLiteral(" > "));
    LblFileTime->setText(QStringLiteral(" < ") + r.FileTime.trimmed() + QStringLiteral(" > "));
}

void FrmOpenSave::CmdOpenSave_Click()
{
    // Both are needed: a current row to choose the file by, and details filled by
    // LstStudies_Click.
    if (LstStudies->currentRow() < 0 || LblFileName->text().isEmpty())
        return;
    const int row = LstStudies->currentRow();
    // The file listed in that place, as the folder gave it: its index
    // record may not hold a long name whole.
    if (row < m_files.size())
        m_chosen = m_folder + m_files[row];
    else
        m_chosen = SlashPath(LblFilePath->text()) + LblFileName->text();
    accept();
}

void FrmOpenSave::CmdClassic_Click()
{
    // The path stays empty on this way out, so this flag is what sets the switch apart from a
    // plain cancel.
    m_switched = true;
    reject();
}

} // namespace kv
