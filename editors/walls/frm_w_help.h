#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace kv {

// The hot keys of the catalogue editor, shown by F1.
class FrmW_Help : public QDialog
{
    Q_OBJECT
public:
    explicit FrmW_Help(QWidget *parent = nullptr);

    // The 17 lines of the list, in order.
    static QStringList HelpLines();

    QLabel *Image1 = nullptr;
    QLabel *Image2 = nullptr;
    QListWidget *LstHelp = nullptr;
    QPushButton *Cmd_OK = nullptr;

protected:
    void paintEvent(QPaintEvent *e) override;
};

} // namespace kv
