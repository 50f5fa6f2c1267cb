#pragma once

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace kv {

// The recently used studies, newest first: recall one, delete an entry, or
// read an entry's whole name and folder (F2).
class FrmRecFiles_S : public QDialog
{
    Q_OBJECT
public:
    explicit FrmRecFiles_S(QWidget *parent = nullptr);

    // False when the list holds no entry (the caller then shows nothing).
    bool hasEntries() const { return m_entries > 0; }
    int entryCount() const { return m_entries; }

    QTableWidget *fpSpread1;
    QLabel *LblThema;
    QLabel *Label1;
    QPushButton *CmdRecall;
    QPushButton *CmdCANCEL;
    QToolButton *Image1;

    void CmdRecall_Click();
    void DeleteCurrentFile();
    void ShowDetails(); // F2
    void FillGrid();
    void ShowTitle(int row); // 1-based

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int activeRow() const; // 1-based, 0 for none
    int m_entries = 0;
};

} // namespace kv
