#pragma once

#include "common/file_io.h"

#include <QByteArray>
#include <QDialog>
#include <QListWidget>
#include <QString>
#include <QStringList>

#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kv {

// The names list of FrmCLient: tells the form where a press and a release
// of the left button happened, for the reordering by dragging.
class ManagerNamesList : public QListWidget
{
    Q_OBJECT
public:
    using QListWidget::QListWidget;

signals:
    void leftPressed();
    void leftReleased(const QPoint &pos);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
};

// Chooses the project manager printed on the reports (ManagerName) and keeps
// the list "CLIENTS.VLT": add, correct, copy, remove and reorder names, and
// change the list password. Every change is written to the file at once, so
// the list shown and the file never differ; a failed write is reported and
// leaves both as they were. The password box only shows whether the list is
// locked: the password is kept as a hash and changes through Cmd_Lock alone.
// Without the file the dialog closes at once.
class FrmCLient : public QDialog
{
    Q_OBJECT
public:
    explicit FrmCLient(QWidget *parent = nullptr);

    QGroupBox *SSFrame2 = nullptr;
    QLabel *SSPanel1 = nullptr;
    QPushButton *Cmd_Copy = nullptr;
    QGroupBox *SSFrame1 = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *Txt_Pass = nullptr;
    QPushButton *Cmd_Lock = nullptr;
    ManagerNamesList *Lst_Names = nullptr;
    QLabel *Lbl_Client = nullptr;
    QLineEdit *Txt_Client = nullptr;
    QLabel *LblNoChars = nullptr;
    QPushButton *Cmd_Del = nullptr;
    QPushButton *Cmd_COR = nullptr;
    QPushButton *Cmd_New = nullptr;
    QPushButton *Cmd_Exit = nullptr;
    QPushButton *Cmd_OK = nullptr;

    // False when there was no list to show (the dialog closes at once).
    bool hasList() const { return m_hasList; }

    void Cmd_New_Click();
    void Cmd_COR_Click();
    void Cmd_OK_Click();
    void Cmd_Del_Click();
    void Cmd_Copy_Click();
    void Cmd_Lock_Click();
    void Lst_Names_Click();
    void Lst_Names_MouseDown();
    void Lst_Names_MouseUp(const QPoint &pos);
    void Txt_Client_GotFocus();
    // Moves entry `from` to position `to` of the shortened list (positions
    // from 0), as a drag does, and stores the new order.
    void MoveName(int from, int to);

    // The name asked about last by Accept (message 7), emptied on No.
    QString SelectedProjectManager;

protected:
    void showEvent(QShowEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    // Writes the list with `names` and `passwordField`, and takes them; a
    // write that fails is told, and the form keeps the list it had.
    IoStatus store(const QStringList &names, const QByteArray &passwordField);
    void fillList(int select);
    void setEntryEditable(bool editable);
    void showPasswordState();
    void refreshCounter();
    void updateButtons();
    void finishAccept();
    QString selectedName() const;

    QString m_path;
    QByteArray m_key;
    bool m_hasList = false;
    QStringList m_names;        // the list as the file holds it
    QByteArray m_passwordField; // as stored in every record

    int16_t AddingName = 0;
    int16_t CorrectingName = 0;
    int16_t NameDeleted = 0;
    int16_t CorrectedRecordNo = 0;
    int DragFromIndex = -1;
    int DragToIndex = -1;
    QString DragName;
    // What the steps of the dialog allow; Remove and Edit also need a
    // selection.
    bool m_delAllowed = true;
    bool m_corAllowed = true;
    bool m_newAllowed = true;
    bool m_exitAllowed = true;
};

} // namespace kv
