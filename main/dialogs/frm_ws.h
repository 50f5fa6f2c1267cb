#pragma once

#include "main/dialogs/dialog_support.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kv {

// The list of every similarity link of the study.
class FrmWS : public SunkenEdgeDialog
{
    Q_OBJECT
public:
    explicit FrmWS(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QListWidget *List1 = nullptr;
    QPushButton *SSCommand1 = nullptr;
};

} // namespace kv
