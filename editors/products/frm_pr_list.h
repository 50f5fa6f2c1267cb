#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QListWidget;
class QPushButton;

namespace kv {

// The entries of the product list: the number with leading zeros to three
// digits (more when the count has more), ". " and the name, in entry order.
QStringList ProductListEntries(const QStringList &namesInFileOrder);

// Lists every product in the order of entering; the product picked is shown
// on the editor.
class FrmPRList : public QDialog
{
    Q_OBJECT
public:
    // goTo(n) shows product n; false when the editor stays where it is (the
    // list then stays open).
    FrmPRList(const QStringList &namesInFileOrder, int currentProduct,
              std::function<bool(int)> goTo, QWidget *parent = nullptr);

    QListWidget *LstProducts = nullptr;
    QPushButton *CmdGoTo = nullptr;
    QPushButton *CmdClose = nullptr;

    void CmdGoTo_Click();
    void CmdClose_Click();

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    std::function<bool(int)> m_goTo;
};

} // namespace kv
