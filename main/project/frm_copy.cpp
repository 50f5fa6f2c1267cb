/*
 * A dialog that copies selected study files, each with its companion files, from a source folder
 * to a destination folder. The folder lists on both sides fill the file list and the path boxes,
 * and m_dest holds the destination in use, whether browsed or typed. CmdGo_Click drives the copy:
 * it builds the list, groups it by study, compares its size with the destination volume, asks,
 * copies study by study and tells the result. Events are processed while it runs, so m_busy keeps
 * the dialog from being closed until it is done.
 */
#include "main/project/frm_copy.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/start_sweep.h"
#include "common/widgets/form_helpers.h"
#include "main/project/dialog_fit.h"
#include "main/project/project_services.h"
#include "main/state/hooks.h"
#include "main/state/program_state.h"
#include "main/study/stored_study.h"
#include "main/study/study_copy.h"
#include "main/study/study_list.h"
#include "platform/disks.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kv {

namespace {
// "#,##0" with the locale's group sign.
QString Grouped(qint64 n)
{
    // The signs go in from the right: 1234567 has seven digits, so they are inserted at 4 and then
    // at 1, giving 1,234,567 where the sign is a comma. A number of three digits gets none.
    QString digits = QString::number(std::llabs(n));
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, QChar(Common().ThousandsSign));
    return n < 0 ? QStringLiteral("-") + digits : digits;
}

// "#,##0.00" with the locale's signs; halves away from zero.
QString GroupedTwoDecimals(double value)
{
    // Rounding to whole hundredths first lets the carry reach the whole part: 99.996 becomes 10000
    // hundredths and reads 100.00. The fraction is padded, so 5 hundredths read 05.
    const qint64 cents = std::llround(value * 100.0);
    const QString frac = QStringLiteral("%1").arg(std::llabs(cents) % 100, 2, 10, QLatin1Char('0'));
    QString whole = Grouped(std::llabs(cents) / 100);
    // The minus comes from the hundredths, as the whole part of -0.50 is 0 and has no sign to
    // show.
    if (cents < 0)
        whole.prepend(QLatin1Char('-'));
    return whole + QChar(Common().DecimalSign) + frac;
}

// A file of the copy list by what it is: the study itself, its packaging,
// its similarity or its air-temperature companion. The study comes first,
// then the packaging, then the rest.
int CompanionRank(const CopyItem &item)
{
    // Rank 0 also marks where a set begins: CmdGo_Click cuts the copy list into studies at the
    // items of this rank.
    if (HasExtension(item.targetName, kStudyExtension))
        return 0;
    if (HasExtension(item.targetName, kPackagingExtension))
        return 1;
    if (HasExtension(item.targetName, kSimilarityExtension))
        return 2;
    return 3;
}

// The nearest existing folder at or above `path` (the volume is asked there).
QString ExistingAncestor(const QString &path)
{
    // If only /a exists, /a/b/c is shortened to /a/b and then to /a. The walk ends at the root,
    // whose parent is the root itself.
    QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    while (!QFileInfo(p).isDir() && p.size() > 1) {
        const QString up = QFileInfo(p).path();
        if (up == p)
            break;
        p = up;
    }
    return p;
}
} // namespace

FrmCopy::FrmCopy(QWidget *parent) : QDialog(parent)
{
    ProgramState &s = State();
    setObjectName(QStringLiteral("FrmCopy"));
    setWindowTitle(QStringLiteral("Copy Files, from a < Drive : Directory >, to another"));

    Frame1 = named(new QGroupBox(QStringLiteral(" SOURCE FOLDER (FROM) "), this), "Frame1");
    DriveList1 = named(new DriveList(Frame1), "DriveList1");
    DirList1 = named(new FolderList(Frame1), "DirList1");
    FileList = named(new StudyFileList(Frame1), "FileList");
    FileList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    CboPattern = named(new QComboBox(Frame1), "CboPattern");
    CboTitles = named(new QComboBox(Frame1), "CboTitles");
    CboTitles->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    CboTitles->setMinimumContentsLength(20);
    Label1 = named(new QLabel(QStringLiteral("Copy From : "), Frame1), "Label1");
    TxtFrom = named(new QLineEdit(Frame1), "TxtFrom");
    TxtFrom->setReadOnly(true);

    Frame2 = named(new QGroupBox(QStringLiteral(" DESTINATION FOLDER (TO) "), this), "Frame2");
    DriveList2 = named(new DriveList(Frame2), "DriveList2");
    DirList2 = named(new FolderList(Frame2), "DirList2");
    Label2 = named(new QLabel(QStringLiteral("Copy To : "), Frame2), "Label2");
    TxtTo = named(new QLineEdit(Frame2), "TxtTo");
    LblSpace = named(new QLabel(Frame2), "LblSpace");

    CmdGo = named(new QPushButton(QStringLiteral(" Go - Copy "), this), "CmdGo");
    CmdCANCEL = named(new QPushButton(QStringLiteral(" Exit "), this), "CmdCANCEL");
    BLKpbar1 = named(new BLKpbar(this), "BLKpbar1");
    LblBarValue = named(new QLabel(this), "LblBarValue");
    LblPerCent = named(new QLabel(this), "LblPerCent");
    LblCopyWhat = named(new QLabel(this), "LblCopyWhat");
    LblWait = named(new QLabel(QStringLiteral("... Please Wait ..."), this), "LblWait");
    QFont bold = LblWait->font();
    bold.setBold(true);
    LblWait->setFont(bold);
    LblPerCent->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *g1 = new QGridLayout(Frame1);
    g1->addWidget(DriveList1, 0, 0);
    g1->addWidget(CboPattern, 0, 1);
    g1->addWidget(DirList1, 1, 0);
    g1->addWidget(FileList, 1, 1);
    g1->addWidget(CboTitles, 2, 0, 1, 2);
    auto *from = new QHBoxLayout;
    from->addWidget(Label1);
    from->addWidget(TxtFrom, 1);
    g1->addLayout(from, 3, 0, 1, 2);

    auto *g2 = new QGridLayout(Frame2);
    g2->addWidget(DriveList2, 0, 0);
    g2->addWidget(LblSpace, 1, 0, 1, 2);
    g2->addWidget(DirList2, 2, 0, 1, 2);
    auto *to = new QHBoxLayout;
    to->addWidget(Label2);
    to->addWidget(TxtTo, 1);
    g2->addLayout(to, 3, 0, 1, 2);

    auto *frames = new QHBoxLayout;
    frames->addWidget(Frame1, 3);
    frames->addWidget(Frame2, 2);

    auto *progress = new QHBoxLayout;
    progress->addWidget(LblBarValue, 1);
    progress->addWidget(LblPerCent);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(LblWait);
    buttons->addStretch();
    buttons->addWidget(CmdGo);
    buttons->addWidget(CmdCANCEL);

    auto *top = new QVBoxLayout(this);
    top->addLayout(frames, 1);
    top->addWidget(LblCopyWhat);
    top->addWidget(BLKpbar1);
    top->addLayout(progress);
    top->addLayout(buttons);
    FitDialogToScreen(*this, QSize(900, 540));

    // The connections are made before the first folders are set further down, so those setPath
    // calls already fill the file list and the path boxes through the handlers.
    connect(DirList1, &FolderList::pathChanged, this, &FrmCopy::DirList1_Change);
    connect(DirList2, &FolderList::pathChanged, this, &FrmCopy::DirList2_Change);
    connect(DriveList1, &DriveList::driveChosen, this, [this](const QString &root) {
        // A folder list that refuses the root keeps its old path, so the drive list is set back to
        // match it before the message appears.
        if (!DirList1->setPath(root)) {
            DriveList1->showDriveOf(DirList1->path());
            MsgBox(QStringLiteral("... Drive is EMPTY !!"));
        }
    });
    connect(DriveList2, &DriveList::driveChosen, this, [this](const QString &root) {
        if (!DirList2->setPath(root)) {
            DriveList2->showDriveOf(DirList2->path());
            MsgBox(QStringLiteral("... Drive is EMPTY !!"));
        }
    });
    // A destination typed into the box is the one used.
    connect(TxtTo, &QLineEdit::textEdited, this,
            [this](const QString &text) { m_dest = text.trimmed(); });
    connect(FileList, &QListWidget::itemSelectionChanged, this, &FrmCopy::FileList_Click);
    connect(CmdGo, &QPushButton::clicked, this, &FrmCopy::CmdGo_Click);
    connect(CmdCANCEL, &QPushButton::clicked, this, &FrmCopy::reject);

    s.EventLock = kTrue;
    CboPattern->addItem(QStringLiteral("Chambers Loads : *.KVT"));
    CboPattern->setCurrentIndex(0);
    const QString studies = StudiesFolderForDialogs(this);
    // The home folder stands in when there is no studies folder or it cannot be opened.
    if (studies.isEmpty() || !DirList1->setPath(studies))
        DirList1->setPath(QDir::homePath());
    DirList2->setPath(QDir::homePath());
    s.EventLock = kFalse;
    showProgress(false);
    LblWait->hide();
}

void FrmCopy::showProgress(bool on)
{
    BLKpbar1->setVisible(on);
    LblBarValue->setVisible(on);
    LblPerCent->setVisible(on);
    LblCopyWhat->setVisible(on);
}

void FrmCopy::DirList1_Change(const QString &path)
{
    // The file list is filled first, because the source box shows the path only when the folder
    // holds study files.
    FileList->setFolder(path);
    DriveList1->showDriveOf(path);
    TxtFrom->setText(FileList->count() > 0 ? path : QString());
    CboTitles->clear();
}

void FrmCopy::DirList2_Change(const QString &path)
{
    DriveList2->showDriveOf(path);
    TxtTo->setText(CopyDestinationFolder(path));
    // setText does not raise textEdited, so the destination has to be taken over here as well as
    // in the handler for typed text.
    m_dest = TxtTo->text().trimmed();
    // The destination may not exist yet, so the free space is asked at its nearest existing
    // folder. A negative answer leaves the label empty.
    const qint64 free = DiskFreeBytes(ExistingAncestor(m_dest));
    LblSpace->setText(free < 0
                          ? QString()
                          : QStringLiteral("Free : ") + Grouped(free) + QStringLiteral(" Bytes"));
}

void FrmCopy::FileList_Click()
{
    if (FileList->count() == 0)
        return;
    // The titles are rebuilt from the selected files at each change of the selection, in list
    // order, and each one is read from its file.
    CboTitles->clear();
    setWindowTitle(QStringLiteral("Copy Projects Files, from a < Drive : Directory >, to another"));
    for (const QString &name : FileList->selectedNames())
        CboTitles->addItem(ReadStudyTitle(FileList->folder() + name));
    if (CboTitles->count() > 0)
        CboTitles->setCurrentIndex(0);
}

// Kind 3 is the only one that asks: its answer goes into the shared DialogAnswer as "YES" or "NO",
// which the caller reads and clears. The No button is the default, so a hasty Enter does not start
// the copy.
void FrmCopy::CopyMessages(int kind)
{
    DoubleBeep();
    DoubleBeep();
    ProgramState &s = State();
    switch (kind) {
    case 1:
        MsgBox(QStringLiteral("!! Total Space of Destination Drive IS SMALL : CHANGE Drive !!\r"),
               vbCritical,
               QStringLiteral("  ! !   ATTENTION : Insufficient total space of disk   ! ! "));
        break;
    case 2:
        MsgBox(QStringLiteral("!! Free Space of Destination Drive IS SMALL !!\r"), vbCritical,
               QStringLiteral("  ! !   ATTENTION : Insufficient Space   ! ! "));
        break;
    case 3: {
        const int a = MsgBox(QStringLiteral("... Everything ready for Start Copying Files  !!\r"
                                            "                ... Proceed ?? ...                \r"),
                             vbYesNo | vbQuestion | vbDefaultButton2,
                             QStringLiteral("  ! !   ATTENTION : COPY of FILES ! ! "));
        s.DialogAnswer = a == vbYes ? QStringLiteral("YES") : QStringLiteral("NO");
        break;
    }
    case 5:
        MsgBox(QStringLiteral("... Pls. Select Files to Copy ...\r"), vbCritical,
               QStringLiteral("  ! !   ATTENTION  ! ! "));
        break;
    default:
        break;
    }
}

CopyStepTexts CopyProgressTexts(const CopyItem &item, double done, double max)
{
    const int rank = CompanionRank(item);
    CopyStepTexts t;
    // The study and its packaging count " από < ", the others " from < ".
    t.barValue = Grouped(static_cast<qint64>(done)) +
                 (rank <= 1 ? QStringLiteral(" από < ") : QStringLiteral(" from < ")) +
                 Grouped(static_cast<qint64>(max)) + QStringLiteral(" >");
    // 1500 of 6000 gives "25.00 %" where the decimal sign is a point. With a maximum of 0 the text
    // stays empty, which avoids the division by zero, and the caller then leaves its label alone.
    if (max > 0)
        t.perCent = GroupedTwoDecimals(done / max * 100.0).trimmed() + QStringLiteral(" %");
    t.copyWhat = (rank == 0 ? QStringLiteral("Αντιγραφή του : ") : QStringLiteral("Copy of : ")) +
                 item.targetName;
    return t;
}

void FrmCopy::CmdGo_Click()
{
    ProgramState &s = State();
    const QStringList names = FileList->selectedNames();
    if (names.isEmpty() || CboTitles->count() == 0) {
        CopyMessages(5);
        return;
    }
    // A destination typed by hand must name a folder from the root.
    if (m_dest.isEmpty() || QDir::isRelativePath(m_dest)) {
        pathNotMade();
        return;
    }
    LblWait->setText(QStringLiteral("... Please Wait ..."));
    LblWait->show();
    // Collects the journal notes found while the list is built; they are told only in the summary
    // at the end.
    QList<JournalNote> kept;
    QList<CopyItem> items = BuildCopyList(FileList->folder(), names, &kept);
    // Each study file, then its packaging and its other companions.
    for (qsizetype first = 0; first < items.size();) {
        // A set runs from one study file up to the next. Ranks 0, 3, 1, 0 give a first set of
        // three items, sorted to 0, 1, 3, and a second set starting at the last item. Sorting
        // begins after the study file, so that one stays in front.
        qsizetype next = first + 1;
        while (next < items.size() && CompanionRank(items[next]) != 0)
            ++next;
        std::stable_sort(items.begin() + first + 1, items.begin() + next,
                         [](const CopyItem &a, const CopyItem &b) {
                             return CompanionRank(a) < CompanionRank(b);
                         });
        first = next;
    }
    double total = 0;
    for (const CopyItem &i : items)
        total += static_cast<double>(i.size);
    setWindowTitle(
        QStringLiteral("Copy Projects Files, From one < Drive : Directory >, to another") +
        QStringLiteral("  (") + Grouped(static_cast<qint64>(total)) + QStringLiteral("  Bytes)"));
    // The volume is asked through an existing folder, as the destination itself is made only once
    // the copying starts.
    const QString volume = ExistingAncestor(m_dest);
    // The size of the whole volume is checked before its free space, since a volume that is too
    // small cannot be helped by making room on it. The total counts every file in full, including
    // those that would replace one at the destination.
    if (static_cast<double>(DiskTotalBytes(volume)) < total) {
        LblWait->hide();
        CopyMessages(1);
        return;
    }
    if (static_cast<double>(DiskFreeBytes(volume)) < total) {
        LblWait->hide();
        CopyMessages(2);
        return;
    }
    LblWait->hide();
    CopyMessages(3);
    QApplication::processEvents();
    // The answer is cleared on both ways out of this question, so that an old "YES" cannot be
    // taken for the answer to a later one.
    if (s.DialogAnswer != QLatin1String("YES")) {
        s.DialogAnswer.clear();
        showProgress(false);
        CmdCANCEL->setEnabled(true);
        CmdGo->setEnabled(true);
        return;
    }
    s.DialogAnswer.clear();

    // Set before events are processed again, since from here on the user could otherwise close the
    // dialog in the middle of a copy. Each way out below has to lower it again.
    m_busy = true;
    CmdCANCEL->setEnabled(false);
    CmdGo->setEnabled(false);
    LblWait->setText(QStringLiteral("... Please, Wait ..."));
    LblWait->show();
    BLKpbar1->setMin(0);
    BLKpbar1->setMax(std::nearbyint(total));
    BLKpbar1->setValue(0);
    showProgress(true);
    LblBarValue->clear();
    double done = 0;
    QStringList failures;
    QList<JournalNote> failureNotes; // the journals the failures tell
    int copied = 0;
    // What a copy into the destination that was killed left there is
    // finished or undone first.
    IoStatus swept;
    // A destination that does not exist yet holds nothing to recover, and swept then keeps its
    // initial state.
    if (QFileInfo(m_dest).isDir())
        swept = RecoverCopyDestination(QDir::cleanPath(m_dest));
    // Each study goes with its companions as one set, once the bar has
    // shown each of its files.
    for (qsizetype first = 0; first < items.size();) {
        qsizetype next = first + 1;
        while (next < items.size() && CompanionRank(items[next]) != 0)
            ++next;
        // The set is copied out and first moves on at once, so a study that fails is passed over
        // and the next one follows.
        const QList<CopyItem> study = items.mid(first, next - first);
        first = next;
        for (const CopyItem &item : study) {
            // The bar counts a file when it is announced, before the study is copied, so it also
            // moves on for studies that then fail.
            done += static_cast<double>(item.size);
            BLKpbar1->setValue(done);
            const CopyStepTexts texts = CopyProgressTexts(item, done, BLKpbar1->Max());
            LblBarValue->setText(texts.barValue);
            if (!texts.perCent.isEmpty())
                LblPerCent->setText(texts.perCent);
            LblCopyWhat->setText(texts.copyWhat);
            QApplication::processEvents();
        }
        // mkpath also succeeds for a folder that already exists. Asking before each study makes
        // the folder again if it has vanished in the meantime.
        if (!QDir().mkpath(m_dest)) {
            // Without the folder nothing more can be copied; the bar stays.
            m_busy = false;
            pathNotMade();
            return;
        }
        // The status s hides the program state of the same name inside this branch. A study counts
        // as a whole: three files add 3 when it succeeds and nothing when it fails, and all their
        // names then go into one failure line.
        if (const IoStatus s = CopyStudy(study, m_dest)) {
            copied += static_cast<int>(study.size());
        } else {
            QStringList names;
            for (const CopyItem &item : study)
                names << item.targetName;
            failures << names.join(QStringLiteral(", ")) + QStringLiteral(" : ") + s.message;
            failureNotes += s.notes;
        }
        QApplication::processEvents();
    }
    BLKpbar1->setValue(BLKpbar1->Max());
    showProgress(false);
    LblWait->hide();
    CmdCANCEL->setEnabled(true);
    CmdGo->setEnabled(true);
    m_busy = false;
    // Shows a folder the copy may have made. Only the list is read again, without pathChanged, so
    // a destination typed by hand stays in place.
    DirList2->refresh();

    // The end of a copy is always told, failures one by one.
    QString summary = QStringLiteral("... Copied : ") + QString::number(copied) +
                      QStringLiteral(" of ") + QString::number(items.size()) +
                      QStringLiteral(" Files, to < ") + m_dest + QStringLiteral(" > ...");
    if (!failures.isEmpty())
        summary += QStringLiteral("\r\r!! NOT Copied !!\r") + failures.join(QLatin1Char('\r'));
    // Journals of the studies copied, or at the destination, that stay as
    // they are (the copies went on beside them), and what a power cut left.
    IoStatus stays;
    stays.notes = kept;
    // The failure notes go in as those already told, because the failure lines above speak of
    // their journals.
    MergeNotes(stays.notes, UntoldNotes(swept.notes, failureNotes));
    // Only the recovery's error is carried over; the errors of single studies stand in the failure
    // lines.
    if (!swept)
        stays.error = swept.error;
    if (HasNotesToTell(stays.notes))
        summary += QStringLiteral("\r\r") + SweepText(stays);
    // The gravest outcome picks the icon: a failed study comes before journals left behind, and
    // those before a plain success.
    MsgBox(summary,
           !failures.isEmpty()         ? vbCritical
           : SweepLeftSomething(stays) ? vbExclamation
                                       : vbInformation,
           QStringLiteral("  ! !   ATTENTION : COPY of FILES ! ! "));
}

// Serves both the check before the copy and a folder that cannot be made during it. In the second
// case the buttons are disabled and have to be enabled here. It does not touch m_busy, which the
// caller lowers first.
void FrmCopy::pathNotMade()
{
    MsgBox(QStringLiteral("!!... Η Δημιουργία του Path, δεν κατέστη δυνατή ...!!"), vbOKOnly);
    LblWait->hide();
    CmdCANCEL->setEnabled(true);
    CmdGo->setEnabled(true);
}

void FrmCopy::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// Escape and the Exit button come here without a close event, so the check in closeEvent alone
// would not hold them back.
void FrmCopy::reject()
{
    if (m_busy)
        return;
    QDialog::reject();
}

void FrmCopy::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (AppHooks().SetDataToolbarVisible)
        AppHooks().SetDataToolbarVisible(false);
}

// Brings back the toolbar that showEvent hid. It hangs on the hide event, so it happens whichever
// way the dialog goes away. The hook may be unset and is tested before each call.
void FrmCopy::hideEvent(QHideEvent *event)
{
    if (AppHooks().SetDataToolbarVisible)
        AppHooks().SetDataToolbarVisible(true);
    QDialog::hideEvent(event);
}

} // namespace kv
