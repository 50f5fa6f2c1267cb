#pragma once

#include "common/widgets/blk_pbar.h"
#include "main/project/folder_lists.h"

#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kv {

struct CopyItem;

// What the progress labels of the copy dialog say for one file, the bytes
// `done` counting that file: LblBarValue, LblPerCent ("#,##0.00 %"; empty
// without a total) and LblCopyWhat.
struct CopyStepTexts
{
    QString barValue;
    QString perCent;
    QString copyWhat;
};
CopyStepTexts CopyProgressTexts(const CopyItem &item, double done, double max);

// Copies chosen stored studies with their companions from a source folder to
// a destination folder (another disk), below "VELTRA-KRYALIS/KVFiles/".
class FrmCopy : public QDialog
{
    Q_OBJECT
public:
    explicit FrmCopy(QWidget *parent = nullptr);

    QGroupBox *Frame1;
    DriveList *DriveList1;
    FolderList *DirList1;
    StudyFileList *FileList;
    QComboBox *CboPattern;
    QComboBox *CboTitles;
    QLabel *Label1;
    QLineEdit *TxtFrom;
    QGroupBox *Frame2;
    DriveList *DriveList2;
    FolderList *DirList2;
    QLabel *Label2;
    QLineEdit *TxtTo;
    QLabel *LblSpace; // free space of the destination volume
    QPushButton *CmdGo;
    QPushButton *CmdCANCEL;
    BLKpbar *BLKpbar1;
    QLabel *LblBarValue;
    QLabel *LblPerCent;
    QLabel *LblCopyWhat;
    QLabel *LblWait;

    QString destinationFolder() const { return m_dest; }

    void FileList_Click();
    void CmdGo_Click();

    // The messages of the dialog (kind 1 to 3 and 5); "YES"/"NO" in DialogAnswer.
    static void CopyMessages(int kind);

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void reject() override;

private:
    void DirList1_Change(const QString &path);
    void DirList2_Change(const QString &path);
    void showProgress(bool on);
    // The destination folder cannot be made: says so and gives the buttons back.
    void pathNotMade();
    bool m_busy = false;
    QString m_dest;
};

} // namespace kv
