/*
 * A small modal dialog that collects a password, either the existing one or a new one typed twice,
 * and hands the text to its caller. OK checks only that the two new entries agree and that an
 * empty new password is meant; it then keeps the text and closes. Closing in whatever way runs
 * through done(), which empties the boxes and drops the text unless OK was pressed. The caller
 * takes the text once after the dialog has closed, and the destructor wipes what was not taken.
 */
#include "main/managers/forms/frm_cl_pass.h"

#include "common/widgets/form_helpers.h"
#include "common/widgets/sunken_edge.h"
#include "main/managers/list_password.h"
#include "main/managers/manager_record.h"
#include "main/state/program_state.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString kCR = QStringLiteral("\n");
const QString kAttention = QStringLiteral("  ! !   ATTENTION   ! ! ");

} // namespace

// 42 is the character code of "*"; without the style sheet the mask character would be the one of
// the platform's style.
void MaskWithStars(QLineEdit *box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

// Message 1 only informs and gives false. A different number asks whether to go on without a
// password; No is the default button, so a hasty Enter does not remove the protection. The answer
// also goes to DialogAnswer.
bool Messages_Pass(int n)
{
    DoubleBeep();
    DoubleBeep();
    if (n == 1) {
        MsgBox(QStringLiteral("... Passwords Conflict ...") + kCR, vbOKOnly | vbCritical,
               kAttention);
        return false;
    }
    const int a = MsgBox(QStringLiteral("... No Password for Owners List ...") + kCR +
                             QStringLiteral("      ... Are you sure ?? ...      ") + kCR,
                         vbYesNo | vbCritical | vbDefaultButton2, kAttention);
    State().DialogAnswer = a == vbYes ? QStringLiteral("YES") : QStringLiteral("NO");
    return a == vbYes;
}

FrmCLPass::FrmCLPass(bool newPasswordMode, QWidget *parent)
    : QDialog(parent), m_newPasswordMode(newPasswordMode)
{
    setObjectName(QStringLiteral("FrmCLPass"));
    setWindowTitle(QStringLiteral("PROJECT MANAGER's Name"));

    Label1 = new QLabel(QStringLiteral("Give Existing Password (OK if none) :"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    TxtPass = new QLineEdit(this);
    TxtPass->setObjectName(QStringLiteral("TxtPass"));
    SSPanel1 = new QLabel(QStringLiteral("Protected with Password"), this);
    SSPanel1->setObjectName(QStringLiteral("SSPanel1"));
    SSPanel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    SSPanel1->setAlignment(Qt::AlignCenter);
    SSPanel1->setMinimumHeight(24);
    LblOK = new QLabel(QStringLiteral("Repeat New Password :"), this);
    LblOK->setObjectName(QStringLiteral("LblOK"));
    TxtPassOK = new QLineEdit(this);
    TxtPassOK->setObjectName(QStringLiteral("TxtPassOK"));
    // Greek capitals omicron and kappa.
    CmdOK = new QPushButton(QStringLiteral("\u039F.\u039A."), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    // Keeps Enter from pressing OK while the focus is in a box; the event filter uses that key to
    // move on.
    CmdOK->setAutoDefault(false);
    CmdOK->setMinimumWidth(90);

    for (QLineEdit *box : {TxtPass, TxtPassOK}) {
        MaskWithStars(box);
        box->setMaxLength(manager_record::PasswordWidth);
        box->setMinimumWidth(220);
        box->installEventFilter(this);
    }

    auto *grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(TxtPass, 0, 1);
    grid->addWidget(LblOK, 1, 0);
    grid->addWidget(TxtPassOK, 1, 1);
    // Shares row 1 with the repeat label and box; the mode decides below which of them is shown.
    grid->addWidget(SSPanel1, 1, 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOK);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 14);
    layout->setSpacing(12);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    setTabOrder(TxtPass, TxtPassOK);
    setTabOrder(TxtPassOK, CmdOK);

    // Load.
    if (m_newPasswordMode) {
        Label1->setText(QStringLiteral("New Password :"));
        LblOK->show();
        TxtPassOK->show();
        TxtPassOK->clear();
        SSPanel1->hide();
    } else {
        SSPanel1->show();
        LblOK->hide();
        TxtPassOK->hide();
    }
    TxtPass->clear();
    adjustSize();
    // Fixed only after the mode has shown and hidden its widgets, so the size fits those in use.
    setFixedSize(sizeHint());
    CenterForm(this);

    connect(CmdOK, &QPushButton::clicked, this, [this] { CmdOK_Click(); });
}

FrmCLPass::~FrmCLPass()
{
    WipeText(m_password);
}

// The existing password is accepted as typed, even empty. In the new mode a conflict clears only
// the repeat box and leaves the dialog open, and a declined empty password returns to the first
// box.
void FrmCLPass::CmdOK_Click()
{
    if (m_newPasswordMode) {
        QString first = TxtPass->text();
        QString second = TxtPassOK->text();
        const bool differ = first != second;
        const bool empty = first.isEmpty() && second.isEmpty();
        WipeText(first);
        WipeText(second);
        if (differ) {
            Messages_Pass(1);
            TxtPassOK->clear();
            TxtPassOK->setFocus();
            return;
        }
        if (empty) {
            const bool yes = Messages_Pass(2);
            // The return value has already been taken; clearing the shared answer keeps it from
            // being read later as the reply to another question.
            State().DialogAnswer.clear();
            if (!yes) {
                TxtPass->setFocus();
                return;
            }
        }
    }
    // The flag and the text must be set before accept(), which runs done(): that empties the
    // boxes, and it wipes m_password when the flag is not set.
    m_okPressed = true;
    m_password = TxtPass->text();
    accept();
}

// clear() gives up only this object's hold on the text, so `out` keeps it. A second call returns
// an empty string.
QString FrmCLPass::takePassword()
{
    QString out = m_password;
    m_password.clear();
    return out;
}

void FrmCLPass::done(int r)
{
    // Whatever the way out, the typed text does not stay in the boxes.
    TxtPass->clear();
    TxtPassOK->clear();
    if (!m_okPressed)
        WipeText(m_password);
    QDialog::done(r);
}

void FrmCLPass::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    DrawSunkenEdge(this);
}

bool FrmCLPass::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // Enter moves from the first box to the repeat box and on to OK; a hidden repeat box
            // is skipped. Returning true keeps the key from the box and the dialog.
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString AskListPassword(QWidget *parent, bool newPasswordMode, bool *ok)
{
    FrmCLPass dlg(newPasswordMode, parent);
    ShowModal(dlg);
    if (ok)
        *ok = dlg.okPressed();
    // The text is taken while the dialog still exists, as its destructor wipes what is left.
    return dlg.okPressed() ? dlg.takePassword() : QString();
}

} // namespace kv
