#pragma once

#include "main/project/folder_lists.h"

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>

namespace kv {

// The study browser: the studies of the studies folder by title, from the
// index "Studies.std" that it rebuilds at every load. The study to open is
// chosenPath() ("" = none); switchedToClassic() = the user asked for the
// file dialog.
class FrmOpenSave : public QDialog
{
    Q_OBJECT
public:
    explicit FrmOpenSave(QWidget *parent = nullptr);

    QString chosenPath() const { return m_chosen; }
    bool switchedToClassic() const { return m_switched; }

    FolderList *DirList;     // hidden: the browser works through them
    StudyFileList *FileList; // hidden
    QListWidget *LstStudies;
    QLabel *LblNumber;
    QLabel *LblFileName;
    QLabel *LblFilePath;
    QLabel *LblFileDate;
    QLabel *LblFileTime;
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label4;
    QPushButton *CmdOpenSave;
    QPushButton *CmdClassic;

    void LstStudies_Click();
    void CmdOpenSave_Click();
    void CmdClassic_Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_chosen;
    bool m_switched = false;
    // The folder listed and its study files, in the order of the list: a
    // pick opens the file itself, whatever its index record could hold.
    QString m_folder;
    QStringList m_files;
};

} // namespace kv
