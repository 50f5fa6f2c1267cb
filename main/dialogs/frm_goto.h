#pragma once

#include "main/dialogs/dialog_support.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace kv {

// The go-to list: chamber i right-aligned in four places, ". " and its name.
QStringList GoToListItems();

// Lists the stored chambers and puts the one picked on the data form.
class FrmGoTo : public SunkenEdgeDialog
{
    Q_OBJECT
public:
    explicit FrmGoTo(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QListWidget *LstSpaces = nullptr;
    QPushButton *Cmd_OK = nullptr;
    QPushButton *Cmd_Cancel = nullptr;

    void LstSpaces_DblClick();

    // True once a chamber was loaded.
    bool picked() const { return m_picked; }

private:
    bool m_picked = false;
};

} // namespace kv
