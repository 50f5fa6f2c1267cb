#pragma once

#include "common/file_io.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kv {

// The one window of Vintora: shows one product of the working copy
// "TEMPOR.PRD" at a time, edits it in place, moves and jumps between
// products, inserts and deletes them, and commits the working copy to
// "PRODUCTS.PRD" when a new product is saved and at Exit. The title-bar close
// ends the program without storing or committing anything.
//
// Edits on screen reach the working copy when the user moves with First,
// Previous, Next or Last; every other command that would drop them (the
// picks, the product list, Insert, Exit) asks first.
class FrmVNTR : public QWidget
{
    Q_OBJECT
public:
    explicit FrmVNTR(QWidget *parent = nullptr);

    // Start-up. False when the program has to end (the catalogue is there
    // but cannot be read, or the working copy cannot be written); the reason
    // has been shown.
    bool Form_Load();

    // The program ended through Exit (the commit done).
    bool ended() const { return m_ended; }
    // The shown product differs on screen from what was shown or last stored.
    bool hasUnsavedEdits(bool ignoreCategory = false) const;

    QLabel *LblBanner = nullptr;
    QLabel *LblProductNo = nullptr;
    QLabel *Lblaa = nullptr;
    QLabel *Lbl11 = nullptr;
    QComboBox *Cmb11 = nullptr;
    QLabel *Lbl12 = nullptr;
    QLineEdit *Txt12 = nullptr;
    QLabel *Lbl21 = nullptr, *Lbl22 = nullptr, *Lbl23 = nullptr, *Lbl24 = nullptr, *Lbl25 = nullptr;
    QLineEdit *Txt21 = nullptr, *Txt22 = nullptr, *Txt23 = nullptr, *Txt24 = nullptr,
              *Txt25 = nullptr;
    QLabel *Lbl31 = nullptr, *Lbl32 = nullptr, *Lbl33 = nullptr;
    QLineEdit *Txt31 = nullptr, *Txt32 = nullptr, *Txt33 = nullptr;
    QLabel *Lbl41 = nullptr, *Lbl42 = nullptr, *Lbl43 = nullptr;
    QLineEdit *Txt41 = nullptr, *Txt42 = nullptr, *Txt43 = nullptr;
    QLabel *LblNums = nullptr;
    QComboBox *CboNums = nullptr;
    QLabel *LblAllSorted = nullptr;
    QLabel *LblAllGoTo = nullptr;
    QComboBox *CboAll = nullptr;
    QListWidget *CboAllNonSorted = nullptr; // never visible
    QPushButton *CmdFirst = nullptr, *CmdPrev = nullptr, *CmdNext = nullptr, *CmdLast = nullptr;
    QPushButton *CmdIns = nullptr, *CmdDel = nullptr, *CmdPrint = nullptr, *CmdExit = nullptr;
    QPushButton *CmdList = nullptr;
    QPushButton *SSCommand9 = nullptr;
    QPushButton *SSCmdCancelIns = nullptr;
    QPushButton *CmdSave = nullptr;

    // Procedures of the editor.
    void ShowProductRecord();
    void FormToProductRecord();
    void CheckRequiredFields();
    void MissingFieldMessage();
    // The working copy's write; a failure is said.
    IoStatus StoreCurrentRecord();
    void MessagesForm(int kind);
    bool BeginNewProduct(); // false: the working copy could not be put aside (said)
    void ClearProductFields();
    void DeleteProductRecord();
    void ConfirmDeleteRecord();
    void FillProductLists();
    // Shows product n as the product list's go-to does; false when the user
    // chose to stay with the edits on screen.
    bool GoToProduct(int n);

    // Handlers.
    void CmdFirst_Click();
    void CmdPrev_Click();
    void CmdNext_Click();
    void CmdLast_Click();
    void CmdIns_Click();
    void CmdSave_Click();
    void SSCmdCancelIns_Click();
    void CmdDel_Click();
    void CmdExit_Click();
    void CmdPrint_Click();
    void CmdList_Click();
    void SSCommand9_Click();
    void CboNums_Click(int index);
    void CboAll_Click(int index);
    void Cmb11_Click(int index);

signals:
    void programEnded();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildControls();
    void wireHandlers();
    bool formKey(QKeyEvent *e);
    QList<QLineEdit *> valueBoxes() const;
    QStringList shownTexts() const;
    bool productShown() const;
    bool requiredFieldsPass();
    // The message of a value box whose text no product can have (in the
    // box's words), the focus back in it; false then. An optional box left
    // empty, or holding the "not given" -10000, is within its limits.
    bool valueWithinLimits(QLineEdit *box);
    bool valuesWithinLimits();
    bool askAboutUnsavedEdits(const QString *keptCategory = nullptr);
    IoStatus storeShown(const QString *keptCategory);
    void moveTo(int target, bool needsTarget);
    void showNoProduct();
    void setBrowseCommandsEnabled(bool on);
    void updateBoxesEditable();
    void selectCategory(const QString &category);
    void selectShownInLists();
    void showLookup(int position, bool byName);

    QStringList m_shownTexts; // the form as last shown or stored
    bool m_filling = false;   // lists filled or moved from code: picks stay idle
    bool m_ended = false;
    QLineEdit *m_leaving = nullptr; // the value box left, checked once the focus settles
    bool m_refocusing = false;      // the focus goes back to a box refused
};

} // namespace kv
