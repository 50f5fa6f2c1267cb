/*
 * Builds the fixed-size dialog that lists the editor's hot keys. The constructor fills the list
 * from HelpLines, measures the same lines to make the list large enough to show them without
 * scrolling, and only then fixes and centers the window. The lines are plain text and bind no
 * keys, so a changed hot key has to be changed here as well as where it is handled.
 */
#include "editors/walls/frm_w_help.h"

#include "common/widgets/form_helpers.h"
#include "common/widgets/sunken_edge.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>

namespace kv {

namespace {
// 7740 x 4125 twips.
constexpr QSize kFormSize(516, 275);
} // namespace

// The list has no columns: blanks and dashes alone place the words, so a longer key name shifts
// everything after it and its run of dashes needs a new count.
QStringList FrmW_Help::HelpLines()
{
    const QString equals(69, u'=');
    const QString dashes(105, u'-');
    // The tails are the second lines of the copy and paste entries, each used under both keys that
    // do the same thing.
    const QString copyTail = QString(40, u' ') + QStringLiteral("in Clipboard ...");
    const QString pasteTail = QString(41, u' ') + QStringLiteral("in < Current > cell ...");
    return {
        equals,
        QStringLiteral("  ... < Alt+Insert > ------------> Insert Row ..."),
        QStringLiteral("  ... < Alt+Delete > ----------> Delete Row ..."),
        QStringLiteral("  ... < Ctrl+S >  ----------------> Save Walls & Insulation Data ..."),
        QStringLiteral(
            "  ... < Ctrl+P > -----------------> Print Data of < Current > Spreadsheet ..."),
        QStringLiteral("  ... < F2 > ----------------------> Edit Cell Contents ..."),
        dashes,
        QStringLiteral("  ... < Ctrl+Insert > ---------> Copy < Current > cell Data"),
        copyTail,
        QStringLiteral("  ... < Ctrl+C > ---------------> Copy < Current > cell Data"),
        copyTail,
        dashes,
        QStringLiteral("  ... < Shift+Insert > --------> Paste Clipboard Data"),
        pasteTail,
        QStringLiteral("  ... < Ctrl+V > ----------------> Paste Clipboard Data"),
        pasteTail,
        equals,
    };
}

FrmW_Help::FrmW_Help(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmW_Help"));
    setWindowTitle(QStringLiteral("... HOTKEYS HELP ..."));
    // Fixed border, no control box: OK is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto picture = [this](const char *name, QStyle::StandardPixmap icon) {
        auto *l = named(new QLabel(this), name);
        l->setPixmap(style()->standardIcon(icon).pixmap(32, 32));
        return l;
    };
    Image1 = picture("Image1", QStyle::SP_MessageBoxInformation);
    Image2 = picture("Image2", QStyle::SP_DialogHelpButton);

    LstHelp = new QListWidget(this);
    LstHelp->setObjectName(QStringLiteral("LstHelp"));
    LstHelp->addItems(HelpLines());
    // The list is for reading only; without selection and focus, the keyboard stays with the OK
    // button.
    LstHelp->setSelectionMode(QAbstractItemView::NoSelection);
    LstHelp->setFocusPolicy(Qt::NoFocus);
    QPalette pal = LstHelp->palette();
    // The button color as background makes the list look like part of the dialog instead of an
    // input field.
    pal.setColor(QPalette::Base, pal.color(QPalette::Button));
    LstHelp->setPalette(pal);

    Cmd_OK = new QPushButton(QStringLiteral("OK"), this);
    Cmd_OK->setObjectName(QStringLiteral("Cmd_OK"));
    Cmd_OK->setDefault(true);
    Cmd_OK->setMinimumWidth(90);
    connect(Cmd_OK, &QPushButton::clicked, this, &QDialog::accept);

    auto *g = new QGridLayout(this);
    g->setContentsMargins(12, 12, 12, 12);
    g->addWidget(Image1, 0, 0, Qt::AlignTop);
    g->addWidget(LstHelp, 0, 1, 1, 2);
    g->addWidget(Cmd_OK, 1, 1, Qt::AlignCenter);
    g->addWidget(Image2, 1, 2, Qt::AlignRight | Qt::AlignBottom);
    g->setColumnStretch(1, 1);

    // The whole of every line shows, without a scroll bar.
    const QFontMetrics fm(LstHelp->font());
    int widest = 0;
    for (const QString &line : HelpLines())
        widest = std::max(widest, fm.horizontalAdvance(line));
    // Frame on both sides plus 12 pixels of room: a widest line of 400 with a frame of 1 gives
    // 414.
    LstHelp->setMinimumWidth(widest + 2 * LstHelp->frameWidth() + 12);
    // Row 0 stands for every row, which holds while all lines share one font and have no icons. 17
    // rows of 16 pixels with a frame of 1 give 272 + 2 + 4 = 278.
    LstHelp->setMinimumHeight(LstHelp->sizeHintForRow(0) * LstHelp->count() +
                              2 * LstHelp->frameWidth() + 4);
    LstHelp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    LstHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Must follow the minimum sizes above, as the layout's hint is made from them. A hint of 480 x
    // 330 becomes 516 x 330.
    setFixedSize(sizeHint().expandedTo(kFormSize));
    // Centering needs the final size, so it comes last.
    CenterForm(this);
}

void FrmW_Help::paintEvent(QPaintEvent *e)
{
    QDialog::paintEvent(e);
    DrawSunkenEdge(this);
}

} // namespace kv
