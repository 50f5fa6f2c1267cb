#pragma once

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kv {

// "Change Default Folder for Saving Files": makes a folder with "KVFiles" and
// "KVFiles/ASCII" in it and writes it as the studies folder setting.
class FrmFF : public QDialog
{
    Q_OBJECT
public:
    explicit FrmFF(QWidget *parent = nullptr);

    QLabel *Label1;
    QLabel *Label2;
    QLineEdit *Txt_OldFolder;
    QLineEdit *Txt_NewFolder;
    QCheckBox *Check1;
    QPushButton *Cmd_NewFolder;
    QPushButton *Cmd_Go;

    void Check1_Click();
    void Cmd_NewFolder_Click();
    void Cmd_Go_Click();
};

} // namespace kv
