#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace kv {

// The question at start-up whether the study an earlier run left in the
// working files is to be continued.
class FrmOldStudy : public QDialog
{
    Q_OBJECT
public:
    enum class Answer { None, Yes, No };

    explicit FrmOldStudy(QWidget *parent = nullptr);

    QListWidget *List1 = nullptr;
    QPushButton *Command1 = nullptr; // Yes
    QPushButton *Command2 = nullptr; // No
    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr; // "YES"
    QLabel *Label3 = nullptr; // "NO"
    QLabel *Label4 = nullptr;
    QLabel *Lbl_Wait = nullptr;

    void Command1_Click(); // continue the old study
    void Command2_Click(); // give it up: the working files are deleted

    Answer answer() const { return m_answer; }

    // The five lines of the question, padded to stand centred in the list.
    static QStringList QuestionLines();
    // The same lines for a list `columns` characters wide: as they stand
    // when they fit, else broken between words, each piece centred.
    static QStringList QuestionLines(int columns);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *e) override;

private:
    Answer m_answer = Answer::None;
};

} // namespace kv
