#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace kv {

// The version box, shown by a double click on the data form.
class FrmVers : public QDialog
{
    Q_OBJECT
public:
    explicit FrmVers(QWidget *parent = nullptr);

    QLineEdit *Text1 = nullptr;
    QPushButton *SSCommand1 = nullptr;

    static QString VersionText();

protected:
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
};

} // namespace kv
