/*
 * Lists the chambers of the working file and turns the chosen row into a change of the similarity
 * links. Clicking a row only previews the effect; Select reads the links, lets the choice be
 * redirected, and then removes, changes or appends the current chamber's link. The outcome leaves
 * through the shared SimilarChoice and, when links were written, DataChanged. Refusals, failures
 * and cancelling pass through reject(), which sets SimilarChoice to -1. A missing selection or an
 * absent links file instead shows a timed red notice and keeps the dialog open.
 */
#include "main/dialogs/frm_same.h"

#include "common/number_text.h"
#include "common/widgets/form_helpers.h"
#include "main/dialogs/frm_ws.h"
#include "main/dialogs/record_writes.h"
#include "main/dialogs/similar_chambers.h"
#include "main/records/working_files.h"
#include "main/state/program_state.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/sound.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kv {

namespace {

const QString kGreenLabel =
    QStringLiteral("QLabel { background-color: rgb(0, 128, 0); color: white; padding: 4px; }");
const QString kRedLabel =
    QStringLiteral("QLabel { background-color: rgb(255, 0, 0); color: white; padding: 4px; }");

QString Cur()
{
    return TrimStr(State().CurrentChamber);
}

// The links written; a write that fails is told, and the chambers keep the
// similarity they had.
IoStatus LinksStored(const QList<SimilarityRecord> &links)
{
    // The status is returned after the message, so a caller has only to reject the dialog and
    // leave DataChanged alone.
    IoStatus w = WriteSimilarityLinks(links);
    if (!w)
        TellWriteFailed(QStringLiteral("The Similarity of the Chambers has NOT BEEN STORED"),
                        w.message, w, QStringLiteral("The Chambers keep their Similarity"));
    return w;
}

} // namespace

FrmSame::FrmSame(QWidget *parent) : SunkenEdgeDialog(parent)
{
    setVersionOnDoubleClick(true);
    setObjectName(QStringLiteral("FrmSame"));
    Label1 = new QLabel(QStringLiteral("Select a Chamber Geometrically Similar to Current Chamber"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    LblCurrent = new QLabel(this);
    LblCurrent->setObjectName(QStringLiteral("LblCurrent"));
    LblCurrent->setAlignment(Qt::AlignCenter);
    LstSame = new QListWidget(this);
    LstSame->setObjectName(QStringLiteral("LstSame"));
    LstSame->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    CmdSelect = new QPushButton(QStringLiteral("Select"), this);
    CmdSelect->setObjectName(QStringLiteral("CmdSelect"));
    CmdCANCEL = new QPushButton(QStringLiteral("Cancel"), this);
    CmdCANCEL->setObjectName(QStringLiteral("CmdCANCEL"));
    CmdSam = new QPushButton(QStringLiteral("Similar Chambers"), this);
    CmdSam->setObjectName(QStringLiteral("CmdSam"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CmdSelect);
    buttons->addWidget(CmdSam);
    buttons->addStretch();
    buttons->addWidget(CmdCANCEL);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(Label1);
    layout->addWidget(LblCurrent);
    layout->addWidget(LstSame, 1);
    layout->addLayout(buttons);
    resize(520, 380);

    // Load.
    setWindowTitle(QStringLiteral("Similar Chambers - Current Chamber is Νο < ") + Cur() +
                   QStringLiteral(" >"));
    showCurrent();
    const ChamberFile chambers = ChamberWorkFile();
    State().ChamberCount = chambers.count();
    // Records are read in file order from 1, and each adds one item, so row r stands for chamber r
    // + 1. Skipping or sorting items would break the choice made from the row.
    for (int i = 1; i <= State().ChamberCount; ++i) {
        const ChamberRecord r = chambers.read(i);
        // The number shown comes from the record, while the choice goes by position. A number of 0
        // or more gets a leading blank where a negative one has its minus.
        const QString number =
            (r.SpaceNumber >= 0 ? QStringLiteral(" ") : QString()) + QString::number(r.SpaceNumber);
        auto *item = new QListWidgetItem(QStringLiteral("Chamber Νο <") + number +
                                         QStringLiteral(" > : ") + r.SpaceName.trimmed());
        // The full text of the item under the pointer.
        item->setToolTip(item->text());
        LstSame->addItem(item);
    }
    // With no current row, currentRow() + 1 is 0, which Select takes as no choice.
    LstSame->setCurrentRow(-1);
    CenterForm(this);

    connect(LstSame, &QListWidget::itemClicked, this, [this] { LstSame_Click(); });
    connect(CmdSelect, &QPushButton::clicked, this, [this] { CmdSelect_Click(); });
    connect(CmdCANCEL, &QPushButton::clicked, this, [this] { CmdCANCEL_Click(); });
    connect(CmdSam, &QPushButton::clicked, this, [this] { CmdSam_Click(); });
}

// Restores both colour and text, so it also serves to end a red notice.
void FrmSame::showCurrent()
{
    LblCurrent->setStyleSheet(kGreenLabel);
    LblCurrent->setText(QStringLiteral("< Current > Chamber is Νο < ") + Cur() +
                        QStringLiteral(" >"));
}

void FrmSame::flashNotice(const QString &text)
{
    DoubleBeep();
    LblCurrent->setStyleSheet(kRedLabel);
    LblCurrent->setText(text);
    // Paints the label at once instead of waiting for the event loop.
    LblCurrent->repaint();
    // The dialog does not react while the notice shows.
    m_flashing = true;
    // Disabling stops clicks by the user; the m_flashing test in the Select and Similar Chambers
    // handlers also stops calls made directly.
    for (QWidget *w : {static_cast<QWidget *>(LstSame), static_cast<QWidget *>(CmdSelect),
                       static_cast<QWidget *>(CmdCANCEL), static_cast<QWidget *>(CmdSam)})
        w->setEnabled(false);
    // The dialog is the timer's context object, so the call is dropped if the dialog is destroyed
    // within the 1.5 seconds.
    QTimer::singleShot(1500, this, [this] {
        m_flashing = false;
        for (QWidget *w : {static_cast<QWidget *>(LstSame), static_cast<QWidget *>(CmdSelect),
                           static_cast<QWidget *>(CmdCANCEL), static_cast<QWidget *>(CmdSam)})
            w->setEnabled(true);
        showCurrent();
    });
}

void FrmSame::LstSame_Click()
{
    // Rows count from 0 and chambers from 1: with chamber 3 current, row 2 gives 3 and announces
    // the end of similarity, while row 4 gives 5. Nothing is written here, and a redirection made
    // by Select is not foreseen in the text.
    const int choice = LstSame->currentRow() + 1;
    State().SimilarChoice = choice;
    if (choice == State().CurrentChamber)
        LblCurrent->setText(QStringLiteral("Chamber Νο < ") + Cur() +
                            QStringLiteral(" >, will become Similar to ITSELF. (END of "
                                           "Similarities)"));
    else
        LblCurrent->setText(QStringLiteral("Chamber Νο < ") + Cur() +
                            QStringLiteral(" >, will become Similar to Νο < ") +
                            QString::number(choice) + QStringLiteral(" >"));
}

void FrmSame::CmdSelect_Click()
{
    if (m_flashing)
        return;
    ProgramState &st = State();
    const int current = st.CurrentChamber;
    // Taken from the row again, because moving through the list with the keyboard changes the row
    // without an itemClicked signal.
    int choice = LstSame->currentRow() + 1;
    st.SimilarChoice = choice;
    if (choice == 0) {
        flashNotice(QStringLiteral("... NO CHAMBER SELECTION FROM LIST ..."));
        return;
    }
    ClickSound();

    // A missing links file is the normal start with no similarities and counts as an empty list.
    // Other read errors end the dialog.
    const Result<QList<SimilarityRecord>> read = ReadSimilarityLinks();
    if (!read && read.error() != IoError::Missing) {
        // Links that cannot be read are not written over.
        MsgBox(QStringLiteral("!! The Similarities have NOT been Changed !!\r") + read.message(),
               vbCritical, QStringLiteral("!!  ATTENTION  !!"));
        reject();
        return;
    }
    QList<SimilarityRecord> links = read ? *read : QList<SimilarityRecord>();
    // The helper may return another chamber than the one picked, and each hop it reports is told
    // to the user. Choosing the current chamber itself needs no redirection, as it means ending
    // the similarity.
    if (choice != current) {
        QList<int> hops;
        choice = RedirectToTemplate(links, choice, &hops);
        for (int hop : hops)
            MsgBox(QStringLiteral("... Ο Χώρος ") + QString::number(current) +
                       QStringLiteral(" έγινε όμοιος με τον Χώρο ") + QString::number(hop) +
                       QStringLiteral(" ..."),
                   vbInformation, QStringLiteral("!!  ΠΡΟΣΟΧΗ  !!"));
        st.SimilarChoice = choice;
    }

    // Tested after the redirection, because that too can lead back to the current chamber.
    if (choice == current) {
        // The chamber ends its similarity.
        const QList<SimilarityRecord> kept = WithoutMember(links, current);
        // An equal size means the chamber had no link, so there is nothing to write and the study
        // is unchanged; the dialog is still accepted.
        if (kept.size() != links.size()) {
            if (!LinksStored(kept)) {
                reject();
                return;
            }
            st.DataChanged = kTrue;
        }
        accept();
        return;
    }

    const int i = FindMemberLink(links, current);
    // The link already names this template, so the choice is accepted without a question, a write
    // or a change mark.
    if (i >= 0 && links[i].TemplateNo == choice) {
        accept();
        return;
    }
    if (i >= 0) {
        ConfirmSimilarityChange(choice, links[i].TemplateNo);
        // The question leaves its answer in shared state. It is copied and cleared at once, so
        // that a later reader does not find an old answer.
        const QString answer = st.DialogAnswer;
        st.DialogAnswer.clear();
        if (answer == QLatin1String("YES")) {
            // The existing link is changed in place, which keeps one link for the chamber and
            // leaves the record's number as it was.
            links[i].TemplateNo = static_cast<int16_t>(choice);
            if (!LinksStored(links)) {
                reject();
                return;
            }
            st.DataChanged = kTrue;
            accept();
        } else if (answer == QLatin1String("NO")) {
            reject();
        }
        // CANCEL: the dialog stays open for another choice.
        return;
    }
    // The first field numbers the link by its place in the list: with 3 links present the new one
    // gets 4.
    links.append(SimilarityRecord{static_cast<int16_t>(links.size() + 1),
                                  static_cast<int16_t>(current), static_cast<int16_t>(choice)});
    if (!LinksStored(links)) {
        reject();
        return;
    }
    // A new link is a change of the study: exiting now must ask to save.
    st.DataChanged = kTrue;
    accept();
}

void FrmSame::CmdCANCEL_Click()
{
    reject();
}

// Qt brings Escape and the close box here too, as does the Cancel button. The -1 is set before the
// base call, so it is in place when the dialog ends.
void FrmSame::reject()
{
    // Every way of closing without a decision is a cancel.
    State().SimilarChoice = -1;
    SunkenEdgeDialog::reject();
}

void FrmSame::CmdSam_Click()
{
    if (m_flashing)
        return;
    // Looks only for the file's existence; the list dialog reads the links itself when it is
    // built.
    if (!SimilarityWorkFile().exists()) {
        flashNotice(QStringLiteral("... NO SIMILAR CHAMBERS ..."));
        return;
    }
    ClickSound();
    FrmWS ws(this);
    ShowModal(ws);
}

} // namespace kv
