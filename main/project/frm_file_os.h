#pragma once

#include "main/project/folder_lists.h"
#include "main/project/project_services.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kv {

// The program's own open and save-as dialog for study files. The mode is
// fixed when it is made; the result is chosenPath() ("Escape" = cancelled).
class FrmFileOS : public QDialog
{
    Q_OBJECT
public:
    explicit FrmFileOS(FileDialogMode mode, QWidget *parent = nullptr);

    QString chosenPath() const { return m_result; }
    bool switchedToBrowser() const { return m_switched; }
    FileDialogMode mode() const { return m_mode; }

    DriveList *DrvList;
    FolderList *DirList;
    StudyFileList *FilList;
    QLineEdit *TxtFileName;
    QLabel *LblPathName;
    QLabel *LblThema;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QLabel *Label5;
    QLabel *LblPrePath;
    QPushButton *CmdOK;
    QPushButton *CmdExit;
    QPushButton *CmdPrePath;
    QPushButton *Cmd_DefaultPath;
    QPushButton *CmdClassic;
    QFrame *Frame3D1;

    // A name typed or pasted into the box must stay inside the chosen folder.
    static bool IsAcceptableFileName(const QString &name);
    // The keys the name box takes (Enter and Backspace aside).
    static bool IsAcceptableNameChar(QChar c);
    // The message when a folder sign is typed into the name box.
    static QString FolderSignRefusedText(QChar sign);

    void CmdOK_Click();
    void CmdExit_Click();
    void CmdPrePath_Click();
    void Cmd_DefaultPath_Click();
    void CmdClassic_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override;

private:
    void DirList_Change(const QString &path);
    void DrvList_Change(const QString &root);
    void FilList_Click();
    void TxtFileName_Change(const QString &text);
    QString pathFromBox() const;

    FileDialogMode m_mode;
    QString m_result = QStringLiteral("Escape");
    bool m_switched = false;
    bool m_openedWithEscape = false;
    bool m_nameFromList = false;
    QString m_bareName;
};

} // namespace kv
