#pragma once

#include "main/dialogs/dialog_support.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace kv {

// Makes the current chamber similar to another one, changes its template or
// ends its similarity. SimilarChoice holds the chamber chosen when the dialog
// closes, -1 when it was cancelled (its close box too).
class FrmSame : public SunkenEdgeDialog
{
    Q_OBJECT
public:
    explicit FrmSame(QWidget *parent = nullptr);

    QLabel *Label1 = nullptr;
    QLabel *LblCurrent = nullptr;
    QListWidget *LstSame = nullptr;
    QPushButton *CmdSelect = nullptr;
    QPushButton *CmdCANCEL = nullptr;
    QPushButton *CmdSam = nullptr;

    void LstSame_Click();
    void CmdSelect_Click();
    void CmdCANCEL_Click();
    void CmdSam_Click();

    // True while the red notice holds the dialog.
    bool isFlashing() const { return m_flashing; }

public slots:
    void reject() override;

private:
    void flashNotice(const QString &text);
    void showCurrent();
    bool m_flashing = false;
};

} // namespace kv
