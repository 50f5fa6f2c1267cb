/*
 * The dialog that keeps the list of project managers' names and picks the one to be printed.
 * Loading reads the list file into memory; adding, correcting, removing, copying, reordering and
 * changing the password each build a changed list and send it through one storing method, which
 * updates the memory only when the file was written. The list widget is then filled again from
 * memory. New and Edit open the entry line and set a mode that Accept reads to decide what to do,
 * after which a common ending resets the modes and buttons. The chosen name lives in the program
 * state, apart from the list.
 */
#include "main/managers/forms/frm_client.h"

#include "common/code_page.h"
#include "common/widgets/form_helpers.h"
#include "common/widgets/sunken_edge.h"
#include "main/managers/forms/frm_cl_pass.h"
#include "main/managers/forms/manager_icons.h"
#include "main/managers/forms/messages_cl.h"
#include "main/managers/list_password.h"
#include "main/managers/manager_list.h"
#include "main/managers/manager_record.h"
#include "main/state/program_state.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

const QColor kLockedColour(255, 255, 128);
const QColor kEditableColour(128, 255, 128);
// What the password box shows of a locked list: the password itself is not
// kept anywhere it could be shown.
const QString kLockedMask = QStringLiteral("********");

// A name as the file will hold it (characters the code page lacks become
// "?"), so the list shows what is stored.
QString AsStored(const QString &name)
{
    // The cut comes after the conversion, so the width is measured on what the file stores and not
    // on the typed characters. The second trim removes a blank that the cut may have left at the
    // end.
    return FromCodePage(ToCodePage(name.trimmed()).left(manager_record::NameWidth)).trimmed();
}

QPushButton *Button(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // Without this, Enter in the entry line could press one of the dialog's buttons.
    b->setAutoDefault(false);
    b->setMinimumWidth(96);
    return b;
}

} // namespace

void ManagerNamesList::mousePressEvent(QMouseEvent *e)
{
    // The base class goes first so that the row under the pointer is already current when
    // leftPressed is sent; the handler takes that row as the start of a drag.
    QListWidget::mousePressEvent(e);
    if (e->button() == Qt::LeftButton)
        emit leftPressed();
}

void ManagerNamesList::mouseReleaseEvent(QMouseEvent *e)
{
    QListWidget::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton)
        emit leftReleased(e->position().toPoint());
}

// Builds the widgets, connects them and loads the list last, since loading fills the widgets and
// sets the buttons.
FrmCLient::FrmCLient(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCLient"));
    setWindowTitle(QStringLiteral(" Select the Name of PROJECT MANAGER to be Printed"));

    SSFrame2 = new QGroupBox(QStringLiteral(" Current Name of PROJECT MANAGER "), this);
    SSFrame2->setObjectName(QStringLiteral("SSFrame2"));
    SSPanel1 = new QLabel(SSFrame2);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SSPanel1->setMinimumHeight(28);
    SSPanel1->setTextInteractionFlags(Qt::NoTextInteraction);
    QFont bold = SSPanel1->font();
    bold.setBold(true);
    SSPanel1->setFont(bold);
    Cmd_Copy = new QPushButton(SSFrame2);
    Cmd_Copy->setObjectName(QStringLiteral("Cmd_Copy"));
    Cmd_Copy->setIcon(CopyNameIcon());
    Cmd_Copy->setIconSize(QSize(24, 24));
    Cmd_Copy->setAutoDefault(false);
    Cmd_Copy->setToolTip(
        QStringLiteral(" \u0391\u03BD\u03C4\u03B9\u03B3\u03C1\u03B1\u03C6\u03AE \u03C4\u03BF\u03C5 "
                       "\u039F\u03BD\u03CC\u03BC\u03B1\u03C4\u03BF\u03C2, \u03C3\u03C4\u03B7 "
                       "\u039B\u03AF\u03C3\u03C4\u03B1 "));
    auto *top = new QHBoxLayout(SSFrame2);
    top->addWidget(SSPanel1, 1);
    top->addWidget(Cmd_Copy);

    SSFrame1 = new QGroupBox(QStringLiteral(" Change the Name of PROJECT MANAGER "), this);
    SSFrame1->setObjectName(QStringLiteral("SSFrame1"));
    Label1 = new QLabel(QStringLiteral("Password :"), SSFrame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Txt_Pass = new QLineEdit(SSFrame1);
    Txt_Pass->setObjectName(QStringLiteral("Txt_Pass"));
    MaskWithStars(Txt_Pass);
    Txt_Pass->setMaxLength(manager_record::PasswordWidth);
    // Only shows whether the list is locked. It takes neither typing nor focus; passwords are
    // typed in the separate dialog that Cmd_Lock opens.
    Txt_Pass->setReadOnly(true);
    Txt_Pass->setFocusPolicy(Qt::NoFocus);
    Txt_Pass->setFixedWidth(180);
    Cmd_Lock = new QPushButton(SSFrame1);
    Cmd_Lock->setObjectName(QStringLiteral("Cmd_Lock"));
    Cmd_Lock->setIcon(PadlockIcon());
    Cmd_Lock->setIconSize(QSize(22, 22));
    Cmd_Lock->setAutoDefault(false);
    Cmd_Lock->setToolTip(QStringLiteral(" \u0391\u03BB\u03BB\u03B1\u03B3\u03AE Password "));
    Lst_Names = new ManagerNamesList(SSFrame1);
    Lst_Names->setObjectName(QStringLiteral("Lst_Names"));
    Lst_Names->setSelectionMode(QAbstractItemView::SingleSelection);
    Lst_Names->setMinimumHeight(150);
    Lst_Names->setMouseTracking(true);
    Lbl_Client = new QLabel(
        QStringLiteral(
            "Current Name of PROJECT MANAGER (to be Printed when \"Print\" is selected)"),
        SSFrame1);
    Lbl_Client->setObjectName(QStringLiteral("Lbl_Client"));
    Lbl_Client->setWordWrap(true);
    Txt_Client = new QLineEdit(SSFrame1);
    Txt_Client->setObjectName(QStringLiteral("Txt_Client"));
    Txt_Client->setMaxLength(manager_record::NameWidth);
    // The filter lets the dialog see the entry line receive the focus, which greys out the button
    // of the mode in force.
    Txt_Client->installEventFilter(this);
    LblNoChars = new QLabel(SSFrame1);
    LblNoChars->setObjectName(QStringLiteral("LblNoChars"));
    LblNoChars->hide();
    Cmd_Del = Button(QStringLiteral("Cmd_Del"), QStringLiteral("Remove"), SSFrame1);
    Cmd_COR = Button(QStringLiteral("Cmd_COR"), QStringLiteral("Edit"), SSFrame1);
    Cmd_New = Button(QStringLiteral("Cmd_New"), QStringLiteral("New Name"), SSFrame1);
    Cmd_Exit = Button(QStringLiteral("Cmd_Exit"), QStringLiteral("Exit"), SSFrame1);
    Cmd_OK = Button(QStringLiteral("Cmd_OK"), QStringLiteral("Accept"), SSFrame1);

    auto *passRow = new QHBoxLayout;
    passRow->addWidget(Label1);
    passRow->addWidget(Txt_Pass);
    passRow->addWidget(Cmd_Lock);
    passRow->addStretch();
    auto *entryRow = new QHBoxLayout;
    entryRow->addWidget(Txt_Client, 1);
    entryRow->addWidget(LblNoChars);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_Del);
    buttons->addWidget(Cmd_COR);
    buttons->addWidget(Cmd_New);
    buttons->addStretch();
    buttons->addWidget(Cmd_Exit);
    buttons->addWidget(Cmd_OK);
    auto *inner = new QVBoxLayout(SSFrame1);
    inner->addLayout(passRow);
    inner->addWidget(Lst_Names, 1);
    inner->addWidget(Lbl_Client);
    inner->addLayout(entryRow);
    inner->addSpacing(4);
    inner->addLayout(buttons);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(SSFrame2);
    layout->addWidget(SSFrame1, 1);
    // A double-click on a frame goes to the frame first; the filter catches it there so that it
    // toggles the character counter just as one on the bare dialog does.
    SSFrame1->installEventFilter(this);
    SSFrame2->installEventFilter(this);
    resize(700, 480);
    setMinimumSize(560, 420);

    connect(Cmd_New, &QPushButton::clicked, this, [this] { Cmd_New_Click(); });
    connect(Cmd_COR, &QPushButton::clicked, this, [this] { Cmd_COR_Click(); });
    connect(Cmd_OK, &QPushButton::clicked, this, [this] { Cmd_OK_Click(); });
    connect(Cmd_Del, &QPushButton::clicked, this, [this] { Cmd_Del_Click(); });
    connect(Cmd_Copy, &QPushButton::clicked, this, [this] { Cmd_Copy_Click(); });
    connect(Cmd_Lock, &QPushButton::clicked, this, [this] { Cmd_Lock_Click(); });
    connect(Cmd_Exit, &QPushButton::clicked, this, &QDialog::reject);
    // Follows the current row, so moving with the keyboard fills the entry line as a mouse click
    // does.
    connect(Lst_Names, &QListWidget::currentRowChanged, this, [this] { Lst_Names_Click(); });
    connect(Lst_Names, &ManagerNamesList::leftPressed, this, [this] { Lst_Names_MouseDown(); });
    connect(Lst_Names, &ManagerNamesList::leftReleased, this,
            [this](const QPoint &pos) { Lst_Names_MouseUp(pos); });
    connect(Txt_Client, &QLineEdit::textChanged, this, [this] { refreshCounter(); });

    load();
    CenterForm(this);
}

// A list that cannot be read leaves m_hasList false, and showEvent then closes the dialog. A
// missing file is passed over without a message; other errors are told.
void FrmCLient::load()
{
    SSPanel1->setText(State().ManagerName.trimmed());
    setEntryEditable(false);
    m_path = ClientsListPath();
    m_key = CurrentListKey();
    const Result<ManagerList> list = ReadManagerList(m_path, m_key);
    if (!list) {
        if (list.error() != IoError::Missing)
            ListFileFailedMessage(list.status, false);
        m_hasList = false;
        updateButtons();
        return;
    }
    m_hasList = true;
    m_names = list->names;
    m_passwordField = list->passwordField;
    showPasswordState();
    // The first row is selected when the current name is not in the list. With the name in it
    // twice, the later row wins, as the loop does not stop at a match.
    int select = 0;
    const QString current = State().ManagerName.trimmed();
    for (int i = 0; i < m_names.size(); ++i)
        if (m_names[i] == current)
            select = i;
    fillList(select);
    SetListHScroll(Lst_Names);
    refreshCounter();
    updateButtons();
}

void FrmCLient::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    if (!m_hasList) {
        // The zero timer puts off the closing until the event loop runs again, so the dialog is
        // not closed in the middle of its own show event.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    // On activation the focus goes to the list.
    Lst_Names->setFocus();
}

void FrmCLient::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    DrawSunkenEdge(this);
}

void FrmCLient::mouseDoubleClickEvent(QMouseEvent *e)
{
    QDialog::mouseDoubleClickEvent(e);
    LblNoChars->setVisible(!LblNoChars->isVisible());
}

bool FrmCLient::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Txt_Client && event->type() == QEvent::FocusIn)
        Txt_Client_GotFocus();
    if ((watched == SSFrame1 || watched == SSFrame2) &&
        event->type() == QEvent::MouseButtonDblClick) {
        LblNoChars->setVisible(!LblNoChars->isVisible());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The file is written first and the members follow only on success, so names and password field in
// memory keep matching the file. A failure has already been told when the status comes back;
// callers only decide what to redraw.
IoStatus FrmCLient::store(const QStringList &names, const QByteArray &passwordField)
{
    IoStatus s = WriteManagerList(m_path, names, passwordField, m_key);
    if (!s) {
        ListFileFailedMessage(s);
        return s;
    }
    m_names = names;
    m_passwordField = passwordField;
    return {};
}

void FrmCLient::fillList(int select)
{
    // Keeps clear() and the adding of items from sending row changes for a half-filled list. It
    // also silences setCurrentRow, which is why Lst_Names_Click is called by hand below.
    const QSignalBlocker block(Lst_Names);
    Lst_Names->clear();
    for (const QString &name : m_names) {
        auto *item = new QListWidgetItem(name);
        item->setToolTip(name); // the entry under the pointer
        Lst_Names->addItem(item);
    }
    if (!m_names.isEmpty()) {
        // Brings the wanted row into the list: in a list of three, -1 becomes 0 and 7 becomes 2.
        // An empty list gets no current row.
        Lst_Names->setCurrentRow(std::clamp(select, 0, static_cast<int>(m_names.size()) - 1));
        Lst_Names_Click();
    }
    SetListHScroll(Lst_Names);
    updateButtons();
}

QString FrmCLient::selectedName() const
{
    const QListWidgetItem *item = Lst_Names->currentItem();
    return item ? item->text() : QString();
}

void FrmCLient::setEntryEditable(bool editable)
{
    Txt_Client->setReadOnly(!editable);
    QPalette p = Txt_Client->palette();
    p.setColor(QPalette::Base, editable ? kEditableColour : kLockedColour);
    p.setColor(QPalette::Text, Qt::black);
    Txt_Client->setPalette(p);
}

void FrmCLient::showPasswordState()
{
    // The mask has a fixed length, so it tells nothing about the length of the password.
    Txt_Pass->setText(ListLockOf(m_passwordField, m_key) == ListLock::None ? QString()
                                                                           : kLockedMask);
}

void FrmCLient::refreshCounter()
{
    LblNoChars->setText(QStringLiteral("< %1 > Characters").arg(Txt_Client->text().size()));
}

// The one place that enables the buttons. The m_...Allowed flags say what the mode permits, and
// the list and its selection are added to that; whoever changes either must call this afterwards.
// Accept also works without a selected row while a name is being typed.
void FrmCLient::updateButtons()
{
    const bool selected = m_hasList && Lst_Names->currentRow() >= 0;
    Cmd_Del->setEnabled(m_delAllowed && selected);
    Cmd_COR->setEnabled(m_corAllowed && selected);
    Cmd_New->setEnabled(m_newAllowed && m_hasList);
    Cmd_Exit->setEnabled(m_exitAllowed);
    Cmd_OK->setEnabled(m_hasList && (selected || AddingName || CorrectingName));
    Cmd_Copy->setEnabled(m_hasList);
    Cmd_Lock->setEnabled(m_hasList);
}

void FrmCLient::Lst_Names_Click()
{
    if (Lst_Names->currentRow() >= 0)
        Txt_Client->setText(selectedName());
    updateButtons();
}

// Turns off the button that started the mode once the user is in the entry line, so that it cannot
// be started a second time before Accept.
void FrmCLient::Txt_Client_GotFocus()
{
    if (CorrectingName)
        m_corAllowed = false;
    else if (NameDeleted)
        m_delAllowed = false;
    else if (AddingName)
        m_newAllowed = false;
    updateButtons();
}

void FrmCLient::Cmd_New_Click()
{
    m_delAllowed = false;
    m_corAllowed = false;
    setEntryEditable(true);
    Txt_Client->clear();
    Lbl_Client->setText(QStringLiteral("NAME OF NEW PROJECT MANAGER"));
    // Set before the focus moves: the focus handler looks at the mode to decide which button to
    // turn off.
    AddingName = kTrue;
    updateButtons();
    Txt_Client->setFocus();
}

void FrmCLient::Cmd_COR_Click()
{
    const int row = Lst_Names->currentRow();
    if (row < 0)
        return;
    setEntryEditable(true);
    Lbl_Client->setText(QStringLiteral("CORRECT PROJECT MANAGER's NAME"));
    Txt_Client->setText(selectedName());
    // Counted from 1 and fixed here, so Accept corrects the row chosen when Edit was pressed, even
    // if another row is selected meanwhile. Row 2 is kept as 3 and turned back into index 2.
    CorrectedRecordNo = static_cast<int16_t>(row + 1);
    m_delAllowed = false;
    // Exit stays off until Accept has ended the correction; finishAccept turns it on again.
    m_exitAllowed = false;
    m_newAllowed = false;
    CorrectingName = kTrue;
    updateButtons();
    Txt_Client->setFocus();
}

// Has two jobs, told apart by the entry line: while it is editable, the typed name is added or
// corrected; while it is locked, the selected name becomes the current one.
void FrmCLient::Cmd_OK_Click()
{
    ProgramState &st = State();
    if (!Txt_Client->isReadOnly()) {
        // A name the list and the reports cannot hold is not taken with
        // letters lost: the entry stays open with what was typed.
        if (const QString lacking = CharactersOutsideCodePage(Txt_Client->text().trimmed());
            !lacking.isEmpty()) {
            NameNotStoredMessage(lacking);
            Txt_Client->setFocus();
            return;
        }
        // Locked before the question, so the entry is closed whichever answer is given. Only the
        // check above leaves it open.
        setEntryEditable(false);
        const QString t = AsStored(Txt_Client->text());
        // An empty new name ends the adding without a question and without writing.
        if (t.isEmpty() && AddingName) {
            finishAccept();
            return;
        }
        const bool yes = MessagesCL(CorrectingName ? 6 : 1);
        st.DialogAnswer.clear();
        if (!yes) {
            finishAccept();
            return;
        }
        if (CorrectingName) {
            const int i = CorrectedRecordNo - 1;
            if (i >= 0 && i < m_names.size()) {
                // Must be found out before storing, because a successful store replaces m_names
                // and the old name is gone from it.
                const bool wasCurrent = m_names[i] == st.ManagerName.trimmed();
                QStringList names = m_names;
                names[i] = t;
                // The store comes first in the condition, so the current name follows the
                // correction only when the file holds it. After a failure the list is filled again
                // with the old name.
                if (store(names, m_passwordField) && wasCurrent) {
                    st.ManagerName = t;
                    st.ManagerConfirmed = kTrue;
                    SSPanel1->setText(t);
                }
                fillList(i);
            }
        } else {
            // After a successful store m_names already includes the new name, so its last index is
            // the row to select: with 3 names before, row 3.
            if (store(m_names + QStringList{t}, m_passwordField))
                fillList(static_cast<int>(m_names.size()) - 1);
        }
        finishAccept();
        return;
    }

    // Choosing the selected name.
    if (Lst_Names->currentRow() < 0)
        return;
    SelectedProjectManager = selectedName();
    // Removing a name leaves NameDeleted set, so the first Accept afterwards only ends that mode.
    // The current name stays, and it takes another Accept to choose one.
    if (CorrectingName || NameDeleted || AddingName) {
        finishAccept();
        return;
    }
    const bool yes = MessagesCL(7, SelectedProjectManager);
    st.DialogAnswer.clear();
    // Both answers take effect: Yes makes the selected name the current one, No leaves the current
    // name empty. ManagerConfirmed is set in either case.
    if (yes) {
        SelectedProjectManager = selectedName();
        Txt_Client->setText(SelectedProjectManager);
    } else {
        Txt_Client->setText(SelectedProjectManager.trimmed());
        SelectedProjectManager.clear();
    }
    st.ManagerName = SelectedProjectManager.trimmed();
    st.ManagerConfirmed = kTrue;
    SSPanel1->setText(st.ManagerName.trimmed());
    finishAccept();
}

// The common end of Accept. It allows all four buttons again, puts the current name back in the
// entry line if there is one, and resets the modes. Code that still has to test a mode must do so
// before calling it.
void FrmCLient::finishAccept()
{
    m_delAllowed = m_corAllowed = m_exitAllowed = m_newAllowed = true;
    if (!SSPanel1->text().trimmed().isEmpty())
        Txt_Client->setText(SSPanel1->text());
    CorrectingName = NameDeleted = AddingName = kFalse;
    updateButtons();
}

// The last remaining name cannot be removed. The list is changed in a copy, so after a failed
// store the row is still there and NameDeleted is not set. ManagerName is not touched, even when
// the removed name is the current one.
void FrmCLient::Cmd_Del_Click()
{
    const int row = Lst_Names->currentRow();
    if (row < 0)
        return;
    if (m_names.size() == 1) {
        MessagesCL(5);
        return;
    }
    const bool yes = MessagesCL(4);
    State().DialogAnswer.clear();
    if (!yes)
        return;
    QStringList names = m_names;
    names.removeAt(row);
    if (!store(names, m_passwordField))
        return;
    NameDeleted = kTrue;
    fillList(0);
}

void FrmCLient::Cmd_Copy_Click()
{
    const QString name = AsStored(SSPanel1->text());
    if (name.isEmpty())
        return; // no current name: nothing to copy
    const int row = Lst_Names->currentRow();
    // The name is added at the end, also when the list already has it. The selection stays on the
    // row it was on.
    if (store(m_names + QStringList{name}, m_passwordField))
        fillList(row);
}

// Asks for the existing password first and goes on only when it matches the stored field. Both
// typed texts are wiped at the end, and the first one also when it does not match.
void FrmCLient::Cmd_Lock_Click()
{
    // The existing password, checked against the list itself.
    bool ok = false;
    QString typed = AskListPassword(this, false, &ok);
    if (!ListPasswordMatches(m_passwordField, typed, m_key)) {
        WipeText(typed);
        MessagesCL(3);
        return;
    }
    QString fresh = AskListPassword(this, true, &ok);
    // The old password stays, as the current hash from now on, when no new
    // one was given.
    const bool older = !ok && ListPasswordIsOlderForm(m_passwordField, m_key);
    // Three cases: a new password given is hashed and stored; with none given, the old one is
    // hashed again if its field has the older form; otherwise nothing is written and the empty
    // status counts as success. `typed` can be used for the second case because it has just
    // matched.
    const IoStatus stored = ok      ? store(m_names, HashedPasswordField(fresh, m_key))
                            : older ? store(m_names, HashedPasswordField(typed, m_key))
                                    : IoStatus();
    WipeText(typed);
    WipeText(fresh);
    // A store that failed is told, and the list keeps the password the form
    // shows still.
    if (stored)
        showPasswordState();
}

// Remembers where a drag may start; releasing the button compares this row with the one under the
// pointer.
void FrmCLient::Lst_Names_MouseDown()
{
    DragFromIndex = Lst_Names->currentRow();
    DragName = selectedName();
}

void FrmCLient::Lst_Names_MouseUp(const QPoint &pos)
{
    const QModelIndex under = Lst_Names->indexAt(pos);
    // A release below the last name or outside the list counts as one on the current row. Equal
    // rows are a plain click and only select.
    DragToIndex = under.isValid() ? under.row() : Lst_Names->currentRow();
    if (DragFromIndex >= 0 && DragToIndex >= 0 && DragToIndex != DragFromIndex)
        MoveName(DragFromIndex, DragToIndex);
    else if (DragToIndex >= 0)
        Lst_Names->setCurrentRow(DragToIndex);
}

// The target is the row the name ends on, since it is taken out before it is put in. In A, B, C,
// D, moving 0 to 2 gives B, C, A, D, and moving 3 to 1 gives A, D, B, C.
void FrmCLient::MoveName(int from, int to)
{
    if (from < 0 || from >= m_names.size() || to < 0 || to >= m_names.size())
        return;
    QStringList names = m_names;
    const QString name = names.takeAt(from);
    names.insert(to, name);
    // If the store fails, m_names still has the old order, so the list goes back to it with the
    // name selected where it was.
    fillList(store(names, m_passwordField) ? to : from);
}

} // namespace kv
