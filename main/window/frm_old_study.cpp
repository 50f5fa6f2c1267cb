/*
 * Asks whether a study left in the working files goes on, and carries the answer into the shared
 * program state. The constructor fits the question to the screen through the two QuestionLines,
 * then loads the chamber count and the first chamber before anything is chosen. Yes keeps them and
 * sets ContinueOldStudy; No clears them and calls KillWorkFiles. Both end in accept(), so the
 * dialog's result code does not tell them apart: answer() does, and it stays None when the dialog
 * is dismissed otherwise.
 */
#include "main/window/frm_old_study.h"

#include "common/widgets/sunken_edge.h"
#include "main/project/project_services.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"

#include "common/widgets/form_helpers.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace kv {

QStringList FrmOldStudy::QuestionLines()
{
    const QStringList lines = {
        QStringLiteral("At your PC's Hard Disk,"),
        QStringLiteral("an Old Project of program < Kelvara >, has been found."),
        QStringLiteral("< Kelvara > can < Revive > this Project."),
        QStringLiteral("DO YOU WANT TO DO IT ?"),
        QStringLiteral("... If you Select < NO >, this Project will be PERMANENTLY LOST ! ..."),
    };
    // Extra leading blanks, read by line index: a line added above needs its own entry here.
    const int indent[] = {6, 0, 1, 12, 6};
    qsizetype longest = 0;
    for (const QString &l : lines)
        longest = std::max(longest, l.size());
    QStringList out;
    for (int i = 0; i < lines.size(); ++i) {
        // Half of what the line lacks to the longest one. The first line has 23 characters and the
        // longest 69, so h is 23: 23 + 6 blanks go before it and 23 after.
        const int h = static_cast<int>((longest - lines[i].size()) / 2);
        out << QString(h + indent[i], QLatin1Char(' ')) + lines[i] + QString(h, QLatin1Char(' '));
    }
    return out;
}

QStringList FrmOldStudy::QuestionLines(int columns)
{
    const QStringList standard = QuestionLines();
    qsizetype widest = 0;
    for (const QString &l : standard) {
        // Trailing blanks do not count towards the width. With them the fourth line is 80
        // characters long, though its words end at column 57; the widest line without them ends at
        // 75, so 75 columns are enough to keep the standard layout.
        qsizetype end = l.size();
        while (end > 0 && l.at(end - 1) == QLatin1Char(' '))
            --end;
        widest = std::max(widest, end);
    }
    if (widest <= columns)
        return standard;
    // Too narrow for the lines as they stand: each is broken between its
    // words and every piece stands centred.
    QStringList out;
    for (const QString &line : standard) {
        QString piece;
        // Ends the current piece: centres it with leading blanks only and empties it for the next
        // words. The pad is held at 0 for a single word wider than the list, which is kept whole.
        const auto put = [&] {
            const int pad = std::max(0, static_cast<int>((columns - piece.size()) / 2));
            out << QString(pad, QLatin1Char(' ')) + piece;
            piece.clear();
        };
        // Skipping empty parts drops the centring blanks of the standard layout, so they do not
        // add to a piece's width.
        for (const QString &word : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // The 1 is the blank before the word. At 40 columns the last line breaks after
            // "Project": the piece has 38 characters, and "will" would make it 43.
            if (!piece.isEmpty() && piece.size() + 1 + word.size() > columns)
                put();
            piece += (piece.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        if (!piece.isEmpty())
            put();
    }
    return out;
}

FrmOldStudy::FrmOldStudy(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmOldStudy"));
    setWindowTitle(QStringLiteral(" ... An Old Study File has found in your Files Folder..."));
    auto *g = new QGridLayout(this);
    g->setContentsMargins(16, 14, 16, 14);
    Label1 = new QLabel(QStringLiteral("... ATTENTION : OLD STUDY FOUND ..."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setStyleSheet(QStringLiteral("color: #b00000;"));
    Label4 = new QLabel(QStringLiteral("< Kelvara >"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setFont(bold);
    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    List1->setFont(mono);
    List1->setSelectionMode(QAbstractItemView::NoSelection);
    List1->setFocusPolicy(Qt::NoFocus);
    // The blanks that centre a line run past its words: they need no bar.
    List1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The lines as wide as the screen leaves room for (the margins, the
    // list's frame and the window's frame): broken on a small screen, so
    // that the dialog and its buttons are wholly on it.
    const QFontMetrics fm(mono);
    // Without a screen the room counts as 65536 pixels, so that the lines normally stay unbroken.
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int room = screen ? screen->availableGeometry().width() - 2 * 16 - 40 - 16 : 1 << 16;
    // At least 20 columns, which holds the longest word of the question; the inner max keeps a
    // zero character width from dividing. A screen 1366 pixels wide leaves 1278, which is 159
    // columns at 8 pixels each.
    const int columns = std::max(20, room / std::max(1, fm.horizontalAdvance(QLatin1Char('M'))));
    const QStringList lines = QuestionLines(columns);
    List1->addItems(lines);
    int widest = 0; // of the lines without their trailing blanks
    for (QString l : lines) {
        while (l.endsWith(QLatin1Char(' ')))
            l.chop(1);
        widest = std::max(widest, fm.horizontalAdvance(l));
    }
    // The same 40 pixels were taken off the room above, so the two must change together.
    List1->setMinimumWidth(widest + 40);
    // Counted from the lines after breaking, so a narrow screen makes the list taller instead of
    // hiding lines.
    List1->setFixedHeight(fm.lineSpacing() * static_cast<int>(lines.size()) + 16);
    Command1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogYesButton), QString(), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setIconSize(QSize(28, 28));
    Command2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogNoButton), QString(), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setIconSize(QSize(28, 28));
    Label2 = new QLabel(QStringLiteral("YES"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFont(bold);
    Label3 = new QLabel(QStringLiteral("NO"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setFont(bold);
    Lbl_Wait = new QLabel(QStringLiteral("... Please Wait ..."), this);
    Lbl_Wait->setObjectName(QStringLiteral("Lbl_Wait"));
    Lbl_Wait->setAlignment(Qt::AlignCenter);
    Lbl_Wait->hide();
    // A QLabel has no clicked signal, so the words beside the buttons are made clickable through
    // eventFilter.
    for (QLabel *l : {Label2, Label3}) {
        l->setCursor(Qt::PointingHandCursor);
        l->installEventFilter(this);
    }
    g->addWidget(Label1, 0, 0, 1, 5);
    g->addWidget(List1, 1, 0, 1, 5);
    g->addWidget(Command1, 2, 0, Qt::AlignRight);
    g->addWidget(Label2, 2, 1, Qt::AlignLeft);
    g->addWidget(Label4, 2, 2);
    g->addWidget(Label3, 2, 3, Qt::AlignRight);
    g->addWidget(Command2, 2, 4, Qt::AlignLeft);
    g->addWidget(Lbl_Wait, 3, 0, 1, 5);
    g->setColumnStretch(2, 1);
    connect(Command1, &QPushButton::clicked, this, &FrmOldStudy::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &FrmOldStudy::Command2_Click);
    adjustSize();
    CenterForm(this);

    ProgramState &s = State();
    // Done while the dialog is built: creating it already replaces the shared chamber count and,
    // when there are chambers, the current record.
    s.ChamberCount = CountChambers();
    if (s.ChamberCount > 0)
        s.ChamberRec = ReadChamber(1);
}

void FrmOldStudy::Command1_Click()
{
    Lbl_Wait->show();
    // Drawn at once, because a mere update would wait for the event loop, and the dialog is
    // accepted before control returns there.
    Lbl_Wait->repaint();
    State().ContinueOldStudy = kTrue;
    // Set before accept(), so that whoever reacts to the dialog's end already finds the answer.
    m_answer = Answer::Yes;
    accept();
}

void FrmOldStudy::Command2_Click()
{
    // The state is emptied before the files go, so it no longer describes the old study while
    // TellJournalsKept reports.
    ProgramState &s = State();
    s.ChamberCount = 0;
    s.ContinueOldStudy = kFalse;
    // Nothing of the discarded study stays behind for the new chamber.
    s.ChamberRec = ClearedChamberRecord(ChamberRecord{});
    // After No the user is told what stays: a journal of the old study's
    // sets that could not be carried out waits beside the new one.
    TellJournalsKept(KillWorkFiles());
    m_answer = Answer::No;
    accept();
}

bool FrmOldStudy::eventFilter(QObject *watched, QEvent *event)
{
    // Handled releases are consumed here and do not reach the label; every other event goes on to
    // the base class.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Label2) {
            Command1_Click();
            return true;
        }
        if (watched == Label3) {
            Command2_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FrmOldStudy::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    // Drawn after the base class has painted, so that the edge lies on top.
    DrawSunkenEdge(this);
}

} // namespace kv
