#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

// Asks for the list password: the existing one, or a new one twice
// (NewPasswordMode). It checks nothing against the list; the caller takes
// the text typed with takePassword() and compares. The boxes are emptied
// as soon as the dialog closes, and the text is kept only until taken.
class FrmCLPass : public QDialog
{
    Q_OBJECT
public:
    explicit FrmCLPass(bool newPasswordMode, QWidget *parent = nullptr);
    ~FrmCLPass() override;

    QLabel *Label1 = nullptr;
    QLineEdit *TxtPass = nullptr;
    QLabel *SSPanel1 = nullptr;
    QLabel *LblOK = nullptr;
    QLineEdit *TxtPassOK = nullptr;
    QPushButton *CmdOK = nullptr;

    void CmdOK_Click();

    bool newPasswordMode() const { return m_newPasswordMode; }
    // True when the dialog closed through OK.
    bool okPressed() const { return m_okPressed; }
    // The text typed at OK, untrimmed (empty after any other close); hands
    // it over and forgets it.
    QString takePassword();

    void done(int r) override;

protected:
    void paintEvent(QPaintEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_newPasswordMode;
    bool m_okPressed = false;
    QString m_password;
};

// The two messages of the dialog, after four beeps; message 2 gives true on
// Yes.
bool Messages_Pass(int n);

// Shows FrmCLPass modally and gives the text typed at OK, or "" when it was
// closed in any other way; `ok` tells which.
QString AskListPassword(QWidget *parent, bool newPasswordMode, bool *ok = nullptr);

// Masks a password box with "*".
void MaskWithStars(QLineEdit *box);

} // namespace kv
