/*
 * Lets the user pick a study to open or a name to save under, by walking drives, folders and
 * files. A drive choice moves the folder list, a folder change refills the path label, file list
 * and name box, and a file picked goes into the name box, whose change handler shows the study's
 * title. The path label and the name box together hold the current choice, and OK joins them into
 * the result. The event lock in the program state is held while the constructor fills the lists.
 */
#include "main/project/frm_file_os.h"

#include "common/common_state.h"
#include "common/paths.h"
#include "common/widgets/form_helpers.h"
#include "main/project/dialog_fit.h"
#include "main/state/program_state.h"
#include "main/study/stored_study.h"
#include "main/study/study_list.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

namespace kv {

namespace {

// The stored study `path` names: its name as spelt, the extension in any
// letters (as studies written on Windows have it); "" when none. A study
// spelt in other letters ("WALK" beside "walk") is another study.
QString StoredStudyAsSpelt(const QString &path)
{
    // A file spelt exactly so settles the matter; the folder is searched only when there is none.
    const QFileInfo fi(path);
    if (fi.isFile())
        return path;
    const QString base = StudyBase(fi.fileName());
    // Hidden and system files are listed too, so that an existing study with such an attribute is
    // still found and the user is asked before it is replaced.
    const QStringList names = fi.dir().entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &n : names)
        if (n.size() == fi.fileName().size() && StudyBase(n) == base &&
            HasExtension(n, kStudyExtension))
            return fi.dir().filePath(n);
    return {};
}

} // namespace

FrmFileOS::FrmFileOS(FileDialogMode mode, QWidget *parent) : QDialog(parent), m_mode(mode)
{
    ProgramState &s = State();
    // Held until the drive list shows the starting folder, since DrvList_Change does nothing while
    // the lock is set.
    s.EventLock = kTrue;
    setObjectName(QStringLiteral("FrmFileOS"));

    DrvList = named(new DriveList(this), "DrvList");
    DirList = named(new FolderList(this), "DirList");
    FilList = named(new StudyFileList(this), "FilList");
    TxtFileName = named(new QLineEdit(this), "TxtFileName");
    LblPathName = named(new QLabel(this), "LblPathName");
    LblThema = named(new QLabel(this), "LblThema");
    Label1 = named(new QLabel(QStringLiteral("CURRENT STUDY TITLE"), this), "Label1");
    Label2 = named(new QLabel(QStringLiteral("Files :"), this), "Label2");
    Label3 = named(new QLabel(QStringLiteral("< Current > Files' Folder :"), this), "Label3");
    Label4 = named(new QLabel(QStringLiteral("Δίσκοι :"), this), "Label4");
    Label5 = named(new QLabel(this), "Label5");
    LblPrePath = named(new QLabel(QStringLiteral("Previous Path"), this), "LblPrePath");
    CmdOK = named(new QPushButton(QStringLiteral("OK"), this), "CmdOK");
    CmdExit = named(new QPushButton(QStringLiteral("Cancel"), this), "CmdExit");
    CmdPrePath = named(new QPushButton(QStringLiteral("↑"), this), "CmdPrePath");
    Cmd_DefaultPath =
        named(new QPushButton(QStringLiteral("ORIGINAL FOLDER"), this), "Cmd_DefaultPath");
    CmdClassic =
        named(new QPushButton(QStringLiteral(" List of STUDIES' TITLES "), this), "CmdClassic");
    Frame3D1 = named(new QFrame(this), "Frame3D1");
    Frame3D1->setFrameShape(QFrame::StyledPanel);
    Frame3D1->setFrameShadow(QFrame::Sunken);

    LblThema->setFrameShape(QFrame::Panel);
    LblThema->setFrameShadow(QFrame::Sunken);
    LblThema->setMinimumHeight(28);
    LblThema->setWordWrap(true);
    LblPathName->setFrameShape(QFrame::Panel);
    LblPathName->setFrameShadow(QFrame::Sunken);
    LblPathName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    CmdOK->setDefault(true);
    CmdOK->setMinimumWidth(100);
    CmdExit->setMinimumWidth(100);
    CmdPrePath->setToolTip(QStringLiteral("Previous Path"));

    // Layout: title on top, lists in the frame, name and buttons below.
    auto *frameLayout = new QGridLayout(Frame3D1);
    frameLayout->addWidget(Label3, 0, 0, 1, 2);
    frameLayout->addWidget(LblPathName, 1, 0, 1, 2);
    auto *up = new QHBoxLayout;
    up->addWidget(CmdPrePath);
    up->addWidget(LblPrePath);
    up->addStretch();
    up->addWidget(Cmd_DefaultPath);
    frameLayout->addLayout(up, 2, 0);
    frameLayout->addWidget(Label2, 2, 1);
    frameLayout->addWidget(DirList, 3, 0);
    frameLayout->addWidget(FilList, 3, 1);
    auto *drives = new QHBoxLayout;
    drives->addWidget(Label4);
    drives->addWidget(DrvList, 1);
    frameLayout->addLayout(drives, 4, 0);
    frameLayout->setColumnStretch(0, 1);
    frameLayout->setColumnStretch(1, 1);

    auto *name = new QHBoxLayout;
    name->addWidget(Label5);
    name->addWidget(TxtFileName, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CmdClassic);
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdExit);

    auto *top = new QVBoxLayout(this);
    top->addWidget(Label1);
    top->addWidget(LblThema);
    top->addWidget(Frame3D1, 1);
    top->addLayout(name);
    top->addLayout(buttons);
    FitDialogToScreen(*this, QSize(720, 480));

    // The folder: the open study's folder, else the studies folder.
    QString folder = StudiesFolderForDialogs(this);
    // "Escape" in StudyPath is the mark of a cancelled dialog, not a path. It is remembered
    // because reject() must then not return a highlighted file.
    m_openedWithEscape = s.StudyPath == QLatin1String("Escape");
    if (!s.StudyPath.isEmpty() && !m_openedWithEscape) {
        s.PrevStudyPath = s.StudyPath;
        // A copy is passed, so that StudyPath keeps its folder whatever is done to the argument.
        QString bare = s.StudyPath;
        OnlyTheFileName(bare, m_bareName);
        s.BareStudyName = m_bareName;
        const QFileInfo fi(s.StudyPath);
        // If the folder of the open study is gone, the studies folder found above stays as the
        // start.
        if (fi.absoluteDir().exists())
            folder = SlashPath(fi.absolutePath());
    }
    // With no open study to take a name from, save-as proposes the bare name last kept in the
    // program state.
    if (m_bareName.isEmpty() && mode == FileDialogMode::SaveAs && !s.BareStudyName.isEmpty())
        m_bareName = s.BareStudyName;

    TxtFileName->installEventFilter(this);
    FilList->installEventFilter(this);
    connect(DirList, &FolderList::pathChanged, this, &FrmFileOS::DirList_Change);
    connect(DrvList, &DriveList::driveChosen, this, &FrmFileOS::DrvList_Change);
    connect(FilList, &QListWidget::itemSelectionChanged, this, [this] { FilList_Click(); });
    // A click on the entry already selected changes no selection, so this second signal is needed
    // to put its name back into the box after the user has typed another.
    connect(FilList, &QListWidget::itemClicked, this, [this] { FilList_Click(); });
    connect(FilList, &QListWidget::itemDoubleClicked, this, [this] { CmdOK_Click(); });
    connect(TxtFileName, &QLineEdit::textChanged, this, &FrmFileOS::TxtFileName_Change);
    connect(CmdOK, &QPushButton::clicked, this, &FrmFileOS::CmdOK_Click);
    connect(CmdExit, &QPushButton::clicked, this, &FrmFileOS::CmdExit_Click);
    connect(CmdPrePath, &QPushButton::clicked, this, &FrmFileOS::CmdPrePath_Click);
    connect(Cmd_DefaultPath, &QPushButton::clicked, this, &FrmFileOS::Cmd_DefaultPath_Click);
    connect(CmdClassic, &QPushButton::clicked, this, &FrmFileOS::CmdClassic_Click);

    if (mode == FileDialogMode::SaveAs) {
        setWindowTitle(QStringLiteral("File Save As..."));
        TxtFileName->setReadOnly(false);
        Label5->setText(QStringLiteral("File Name :"));
    } else {
        setWindowTitle(QStringLiteral("Open File"));
        TxtFileName->setReadOnly(true);
        Label5->setText(QStringLiteral("Files Extension :"));
    }
    // The home folder is the fallback both when no folder is known and when the known one cannot
    // be shown.
    if (!folder.isEmpty() && !DirList->setPath(folder))
        DirList->setPath(QDir::homePath());
    else if (folder.isEmpty())
        DirList->setPath(QDir::homePath());
    DrvList->showDriveOf(DirList->path());
    s.EventLock = kFalse;
    // Called directly, so that the labels, the file list and the name box are filled for the
    // starting folder without relying on a signal from the folder list.
    DirList_Change(DirList->path());
    if (mode == FileDialogMode::SaveAs)
        TxtFileName->setFocus();
    else
        FilList->setFocus();
}

// Judges one typed character. Control characters and the program's decimal sign go first, then
// signs from 128 up pass only as letters, numbers or spaces, and lower ones pass unless listed. So
// "é" and "-" are taken, while "€" and "." are refused.
bool FrmFileOS::IsAcceptableNameChar(QChar c)
{
    const ushort u = c.unicode();
    if (u < 32 || u == 127)
        return false;
    // Tested apart from the list below because the sign is set at run time and need not be a point
    // or comma.
    if (u == static_cast<ushort>(Common().DecimalSign))
        return false;
    if (u >= 128)
        return c.isLetterOrNumber() || c.isSpace();
    static const QString refused = QStringLiteral("\"#$%'()*+,./:;<=>?[\\]^`{|}");
    return !refused.contains(c);
}

// Judges a whole name and is looser than the key test, as names from the file list hold a point
// before the extension. "a.b" passes, but "a..b", "a/b" and a name of spaces alone do not.
bool FrmFileOS::IsAcceptableFileName(const QString &name)
{
    const QString t = name.trimmed();
    if (t.isEmpty() || t == QLatin1String(".") || t.contains(QLatin1String("..")))
        return false;
    for (QChar c : t)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 ||
            c.unicode() == 127)
            return false;
    return true;
}

QString FrmFileOS::FolderSignRefusedText(QChar sign)
{
    return QStringLiteral("!! The Sign < ") + sign +
           QStringLiteral(" > is NOT ACCEPTED in a File Name !!\r") +
           QStringLiteral("... A File Name, without Folders ...");
}

bool FrmFileOS::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TxtFileName && event->type() == QEvent::KeyPress) {
        auto *ke = static_cast<QKeyEvent *>(event);
        const QString t = ke->text();
        // Keys without text, those giving a control character below 32, such as Enter and
        // Backspace, and Ctrl combinations skip this check. Text pasted with Ctrl+V is therefore
        // not tested here but as a whole in CmdOK_Click.
        if (!t.isEmpty() && t.at(0).unicode() >= 32 && !(ke->modifiers() & Qt::ControlModifier)) {
            for (QChar c : t) {
                if (IsAcceptableNameChar(c))
                    continue;
                // A folder sign would take the study out of the folder
                // chosen: refused with a word, not dropped unseen.
                if (!TxtFileName->isReadOnly() &&
                    (c == QLatin1Char('/') || c == QLatin1Char('\\'))) {
                    DoubleBeep();
                    MsgBox(FolderSignRefusedText(c), vbExclamation,
                           QStringLiteral("!!  ATTENTION  !!"));
                    TxtFileName->setFocus();
                }
                return true; // dropped
            }
        }
    }
    // The focus tells where the name comes from: true in the file list, false in the name box. In
    // save-as, TxtFileName_Change uses this to choose which title to show.
    if (event->type() == QEvent::FocusIn)
        m_nameFromList = watched == FilList;
    if (watched == TxtFileName && event->type() == QEvent::FocusIn)
        TxtFileName->selectAll();
    return QDialog::eventFilter(watched, event);
}

void FrmFileOS::DrvList_Change(const QString &root)
{
    if (State().EventLock != kFalse)
        return;
    if (m_mode == FileDialogMode::Open) {
        // The bare pattern in the box stands for "no file chosen"; CmdOK_Click and reject() both
        // compare with it.
        TxtFileName->setText(kStudyFilePattern);
        LblThema->clear();
    }
    // A volume that cannot be read: back to the folder list's drive, silently.
    if (!DirList->setPath(root))
        DrvList->showDriveOf(DirList->path());
}

void FrmFileOS::DirList_Change(const QString &path)
{
    const ProgramState &s = State();
    if (m_mode == FileDialogMode::Open) {
        TxtFileName->setText(kStudyFilePattern);
        LblThema->clear();
    } else {
        // Each folder change puts the proposed name back, replacing what was typed.
        TxtFileName->setText(m_bareName);
        // Must follow the setText above, which runs TxtFileName_Change and may write another title
        // into this label.
        LblThema->setText(s.ProjectTitle.trimmed());
    }
    // More than display: pathFromBox, CmdOK_Click and reject() read the chosen folder back from
    // this label.
    LblPathName->setText(path.trimmed());
    FilList->setFolder(path);
    DrvList->showDriveOf(path);
}

void FrmFileOS::FilList_Click()
{
    const QList<QListWidgetItem *> picked = FilList->selectedItems();
    if (picked.isEmpty())
        return;
    QListWidgetItem *it = picked.first();
    // Set before the text, because setText runs TxtFileName_Change at once and that reads the
    // flag.
    m_nameFromList = true;
    TxtFileName->setText(it->text().trimmed());
}

QString FrmFileOS::pathFromBox() const
{
    return SlashPath(LblPathName->text()) + TxtFileName->text();
}

void FrmFileOS::TxtFileName_Change(const QString &text)
{
    // A text with a star is a pattern and names no single file, so no title is looked up.
    if (text.contains(QLatin1Char('*')))
        return;
    if (m_mode == FileDialogMode::Open) {
        if (text.isEmpty()) {
            LblThema->clear();
            return;
        }
        QString path = pathFromBox();
        // The extension is added for the title lookup only; the box keeps its text.
        if (!HasExtension(path, kStudyExtension))
            path += kStudyExtension;
        LblThema->setText(ReadStudyTitle(FindFileNoCase(path)));
    } else if (!m_nameFromList) {
        // A typed name is a target for the project in memory, so its own title is shown, even if a
        // file of that name exists.
        LblThema->setText(State().ProjectTitle.trimmed());
    } else {
        LblThema->setText(ReadStudyTitle(FindFileNoCase(pathFromBox())));
    }
}

// Checks the name, builds the path, asks before replacing a study in save-as, and only then sets
// the result. Each early return leaves the dialog open with the result unchanged.
void FrmFileOS::CmdOK_Click()
{
    const QString text = TxtFileName->text();
    if (text == kStudyFilePattern)
        return;
    if (!IsAcceptableFileName(text)) {
        DoubleBeep();
        MsgBox(QStringLiteral("!! Unacceptable File Name : < ") + text +
                   QStringLiteral(" > !!\r... A File Name, without Folders ..."),
               vbExclamation, QStringLiteral("!!  ATTENTION  !!"));
        TxtFileName->setFocus();
        TxtFileName->selectAll();
        return;
    }
    QString path = SlashPath(LblPathName->text()) + text.trimmed();
    if (State().SoundsOn != kFalse)
        PlayAlertSound();
    if (m_mode == FileDialogMode::SaveAs) {
        if (!HasExtension(path, kStudyExtension))
            path += kStudyExtension;
        // Only the study of this name as spelt is replaced.
        const QString existing = StoredStudyAsSpelt(path);
        if (!existing.isEmpty()) {
            // The path takes the stored spelling, so that a study whose extension is in other
            // letters is replaced and not joined by a second file.
            path = existing;
            ConfirmReplaceFile();
            // ConfirmReplaceFile reports a refusal through the shared AbortFlag as -1. It is set
            // back to 0 here so that later readers do not take it for an abort of their own.
            if (Common().AbortFlag == -1) {
                Common().AbortFlag = 0;
                return;
            }
        }
    }
    m_result = path;
    accept();
}

// Goes straight to QDialog::reject, past the override below, so Cancel does not return a
// highlighted file as closing the window can.
void FrmFileOS::CmdExit_Click()
{
    m_result = QStringLiteral("Escape");
    QDialog::reject();
}

// Reached by the Esc key and by closing the window. In open mode, a valid name in the box ends the
// dialog as accepted, like OK, unless StudyPath was "Escape" at the start.
void FrmFileOS::reject()
{
    // Closing an open dialog with a file highlighted returns that file.
    if (m_mode == FileDialogMode::Open && !m_switched && !m_openedWithEscape &&
        TxtFileName->text() != kStudyFilePattern && IsAcceptableFileName(TxtFileName->text())) {
        m_result = SlashPath(LblPathName->text()) + TxtFileName->text().trimmed();
        accept();
        return;
    }
    m_result = QStringLiteral("Escape");
    QDialog::reject();
}

void FrmFileOS::CmdPrePath_Click()
{
    DirList->goUp();
}

void FrmFileOS::Cmd_DefaultPath_Click()
{
    const QString folder = StudiesFolderForDialogs(this);
    // With no folder to go to, the lists stay where they are.
    if (folder.isEmpty())
        return;
    DirList->setPath(folder);
}

void FrmFileOS::CmdClassic_Click()
{
    // In save-as there is no browser to switch to; the button only gives the focus back to the
    // name box.
    if (m_mode == FileDialogMode::SaveAs) {
        TxtFileName->setFocus();
        return;
    }
    // The browser opens whatever it opens itself; nothing is chosen here.
    m_switched = true;
    m_result = QStringLiteral("Escape");
    QDialog::reject();
}

} // namespace kv
