#include "main/print/frm_print_more24.h"

#include "common/common_state.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/widgets/blk_pbar.h"
#include "common/widgets/form_helpers.h"
#include "main/managers/forms/manager_guard.h"
#include "main/managers/manager_list.h"
#include "main/print/print_state.h"
#include "main/print/report_frame.h"
#include "main/print/workbook_path_dialog.h"
#include "main/records/chamber_record.h"
#include "main/results/frm_res_more_than_24.h"
#include "main/state/program_state.h"
#include "main/window/mdi_form1.h"
#include "platform/modal.h"
#include "platform/msgbox.h"
#include "platform/platform_state.h"
#include "platform/printers.h"
#include "platform/sound.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>

namespace kv {

namespace {

FrmPRINTMore24::SaveDialogHook &SaveHook()
{
    static FrmPRINTMore24::SaveDialogHook hook;
    return hook;
}

int DataToolbarTwips()
{
    MDIForm1 *main = MainWindow();
    return main ? main->toolbarHeight(WhichToolbar::Data) * kTwipsPerPixel : 0;
}

void PRNMessages(int kind)
{
    DoubleBeep();
    const QString title = QStringLiteral("  ! !  ATTENTION  ! ! ");
    int answer = vbNo;
    if (kind == 1)
        answer = MsgBox(QStringLiteral("... File < ") + State().DialogAnswer +
                            QStringLiteral(" >, already exists ...\n"
                                           "... DO YOY WANT TO REPLACE IT ?? ...\n"),
                        vbYesNo | vbCritical | vbDefaultButton2, title);
    else if (kind == 3)
        answer = MsgBox(QStringLiteral("... A file of < Microsoft Excel > will be created ...\n"),
                        vbYesNo | vbInformation | vbDefaultButton2, title);
    State().DialogAnswer = answer == vbYes ? QStringLiteral("YES") : QStringLiteral("NO");
}

// The path without the extension of its file part.
QString WithoutExtension(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    const qsizetype dot = path.lastIndexOf(u'.');
    return dot > slash ? path.left(dot) : path;
}

} // namespace

FrmPRINTMore24::FrmPRINTMore24(FrmResMoreThan24 *source, QWidget *parent)
    : SunkenEdgeDialog(parent), m_source(source)
{
    setObjectName(QStringLiteral("FrmPRINTMore24"));
    setWindowTitle(
        QStringLiteral("PRINTING RESULTS - Time for Cooling the Product : MORE than 24 Hours"));

    LblWhich1 = named(new QLabel(QStringLiteral("PRINT CALCULATION \"SHEET\" FOR CHAMBER No : ")),
                      "LblWhich1");
    LblWhich2 = named(new QLabel, "LblWhich2");
    QFont bold = LblWhich1->font();
    bold.setBold(true);
    LblWhich1->setFont(bold);
    LblWhich2->setFont(bold);
    LblWhich2->setMinimumWidth(40);

    Frame2 = named(new QGroupBox(QStringLiteral("< DIRECTION > OF PRINTING")), "Frame2");
    Label6 = named(new QLabel(QStringLiteral("Printer : ")), "Label6");
    Cbo_Printers = named(new QComboBox, "Cbo_Printers");
    // It shows the printer; the printer is chosen in the printer dialog.
    Cbo_Printers->setEditable(true);
    Cbo_Printers->lineEdit()->setReadOnly(true);
    Cbo_Printers->setMinimumWidth(240);
    Chk_XL = named(new QCheckBox(QStringLiteral("Δημιουργία Αρχείου του < Microsoft Excel >")),
                   "Chk_XL");
    Chk_XL->hide();
    Label5 = named(new QLabel(QStringLiteral("Όνομα Αρχείου")), "Label5");
    Label5->hide();
    Txt21 = named(new QLineEdit, "Txt21");
    Txt21->setEnabled(false);
    Txt21->setMinimumWidth(300);
    Cmd3 = named(new QPushButton(QStringLiteral("...")), "Cmd3");
    Cmd3->setEnabled(false);
    Cmd3->setAutoDefault(false);
    auto *direction = new QGridLayout(Frame2);
    direction->addWidget(Label6, 0, 0);
    direction->addWidget(Cbo_Printers, 0, 1, 1, 2);
    direction->addWidget(Chk_XL, 1, 0, 1, 3);
    direction->addWidget(Label5, 2, 0);
    direction->addWidget(Txt21, 2, 1);
    direction->addWidget(Cmd3, 2, 2);
    direction->setColumnStretch(1, 1);

    LblWait = named(new QLabel(QStringLiteral("... PLEASE WAIT ...")), "LblWait");
    LblWait->setFont(bold);
    LblWait->setStyleSheet(QStringLiteral("color: #C00000;"));
    LblWait->setAlignment(Qt::AlignCenter);
    LblWait->hide();
    BLKpbar1 = new BLKpbar;
    BLKpbar1->hide();

    const auto button = [this](const char *name, const QString &text, QStyle::StandardPixmap icon) {
        auto *b = named(new QPushButton(text), name);
        b->setIcon(style()->standardIcon(icon));
        b->setMinimumHeight(34);
        b->setAutoDefault(false);
        return b;
    };
    Cmd_Client =
        button("Cmd_Client", QStringLiteral(" Select the Name of the \"Project Manager\" "),
               QStyle::SP_FileDialogDetailedView);
    // Without the list the button would do nothing.
    Cmd_Client->setEnabled(QFileInfo::exists(ClientsListPath()));
    CmdOK = button("CmdOK", QStringLiteral("  Print  "), QStyle::SP_DialogOkButton);
    CmdPreview =
        button("CmdPreview", QStringLiteral("  Preview  "), QStyle::SP_FileDialogContentsView);
    CmdCANCEL = button("CmdCANCEL", QStringLiteral("  Close  "), QStyle::SP_DialogCloseButton);

    auto *which = new QHBoxLayout;
    which->addWidget(LblWhich1);
    which->addWidget(LblWhich2);
    which->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_Client);
    buttons->addStretch(1);
    buttons->addWidget(CmdOK);
    buttons->addWidget(CmdPreview);
    buttons->addWidget(CmdCANCEL);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 14, 14, 14);
    outer->addLayout(which);
    outer->addWidget(Frame2);
    outer->addWidget(LblWait);
    outer->addWidget(BLKpbar1);
    outer->addStretch(1);
    outer->addLayout(buttons);

    connect(Chk_XL, &QCheckBox::clicked, this, &FrmPRINTMore24::Chk_XL_Click);
    connect(Cmd3, &QPushButton::clicked, this, &FrmPRINTMore24::Cmd3_Click);
    connect(CmdOK, &QPushButton::clicked, this, &FrmPRINTMore24::CmdOK_Click);
    connect(CmdPreview, &QPushButton::clicked, this, &FrmPRINTMore24::CmdPreview_Click);
    connect(Cmd_Client, &QPushButton::clicked, this, &FrmPRINTMore24::Cmd_Client_Click);
    connect(CmdCANCEL, &QPushButton::clicked, this, [this] {
        if (!m_busy)
            reject();
    });

    // Load.
    adjustSize();
    CenterForm(this, DataToolbarTwips());
    ProgramState &s = State();
    s.PrevStudyPath = s.StudyPath;
    OnlyTheFileName(s.StudyPath, s.BareStudyName);
    s.StudyPath = s.PrevStudyPath;
    Txt21->setText(s.StudyPath.isEmpty() ? QString() : ReportsFolder() + s.BareStudyName);
    Cbo_Printers->clear();
    if (m_source)
        LblWhich2->setText(
            TrimStr(static_cast<long long>(std::nearbyint(CeeDbl(m_source->LblSpaceNo->text())))));
    Platform().ChosenPrinterName = DefaultPrinterName().section(QLatin1Char(','), 0, 0);
    Cbo_Printers->setEditText(Platform().ChosenPrinterName);
    // Until a name is confirmed in the project-manager list, the name
    // printed is the one stored with the study; after that the name
    // confirmed is kept whole (the study keeps only 51 characters of it).
    if (!s.ManagerConfirmed)
        s.ManagerName = StudyManagerName();
}

FrmPRINTMore24::~FrmPRINTMore24()
{
    if (!m_unloaded) {
        m_unloaded = true;
        PlatformState &p = Platform();
        if (p.PrinterChanged) {
            ApplyChosenPrinter();
            p.PrinterChanged = 0;
        }
    }
}

void FrmPRINTMore24::SetSaveDialogHookForTests(SaveDialogHook hook)
{
    SaveHook() = std::move(hook);
}

QString FrmPRINTMore24::WhichFile()
{
    ProgramState &s = State();
    // The study path is kept whole: only its bare name is proposed.
    QString path = s.StudyPath;
    OnlyTheFileName(path, s.BareStudyName);
    const QString folder = ReportsFolder();
    QString chosen;
    if (SaveHook()) {
        chosen = SaveHook()(folder, s.BareStudyName);
    } else {
        chosen = AskWorkbookPath(this, folder, s.BareStudyName);
    }
    s.DialogAnswer = chosen.isEmpty() ? QStringLiteral("NoFileAtAll") : chosen;
    if (!chosen.isEmpty()) {
        QString drive, dir, file;
        S_FileData(chosen, drive, dir, file);
        m_textLine = file;
        // The name chosen is the name the sheet is saved under.
        Txt21->setText(chosen);
    }
    return chosen;
}

void FrmPRINTMore24::Chk_XL_Click()
{
    if (Chk_XL->isChecked()) {
        Label6->setEnabled(false);
        Cbo_Printers->setEnabled(false);
        Label5->show();
        Txt21->setEnabled(true);
        Txt21->setReadOnly(true);
        Cmd3->setEnabled(true);
        WhichFile();
        if (m_textLine.isEmpty()) {
            Chk_XL->setChecked(false);
            Chk_XL_Click();
        }
    } else {
        Label6->setEnabled(true);
        Cbo_Printers->setEnabled(true);
        Label5->hide();
        Txt21->setEnabled(false);
        Cmd3->setEnabled(false);
    }
}

void FrmPRINTMore24::Cmd3_Click()
{
    WhichFile();
    if (m_textLine.isEmpty()) {
        Chk_XL->setChecked(false);
        Chk_XL_Click();
    }
}

Sheet24Input FrmPRINTMore24::sheetInput() const
{
    const ProgramState &s = State();
    const int n = static_cast<int>(std::nearbyint(CeeDbl(LblWhich2->text())));
    Sheet24Input in = ReadSheet24Input(n, s.ManagerName, s.StudyPath);
    if (m_source) {
        in.restEnergy = CeeDbl(m_source->LblRESTEnergy->text()) - CeeDbl(m_source->TxtAUXI->text());
        in.increment = CeeDbl(m_source->TxtPerCnt->text());
        in.hours = CeeDbl(m_source->TxtHours->text());
    }
    return in;
}

bool FrmPRINTMore24::excelFileChecks(bool &toFile, QString &outputPath)
{
    ProgramState &s = State();
    toFile = !Chk_XL->isHidden() && Chk_XL->isChecked();
    if (!toFile)
        return true;
    PRNMessages(3);
    const bool yes = s.DialogAnswer == QLatin1String("YES");
    s.DialogAnswer.clear();
    if (!yes)
        return false;
    PrintVars().OutputFileName = WithoutExtension(Txt21->text().trimmed());
    outputPath = Sheet24OutputPath(PrintVars().OutputFileName, s.StudyPath);
    if (QFile::exists(outputPath)) {
        s.DialogAnswer = outputPath;
        PRNMessages(1);
        const bool replace = s.DialogAnswer == QLatin1String("YES");
        s.DialogAnswer.clear();
        if (!replace)
            return false;
    }
    return true;
}

void FrmPRINTMore24::setBusy(bool busy)
{
    m_busy = busy;
    for (QWidget *w : {static_cast<QWidget *>(Frame2), static_cast<QWidget *>(CmdOK),
                       static_cast<QWidget *>(CmdPreview), static_cast<QWidget *>(CmdCANCEL)})
        w->setEnabled(!busy);
}

void FrmPRINTMore24::CmdOK_Click()
{
    if (!State().PrintByExcel || m_busy)
        return;
    ProgramState &s = State();
    bool toFile = false;
    QString outputPath;
    if (!excelFileChecks(toFile, outputPath))
        return;
    setBusy(true);
    LblWait->show();
    LblWait->repaint();
    if (toFile) {
        s.PrintMode = PrintMode::Save;
        LblWait->setText(
            QStringLiteral("... Please, Wait ... Creation of < Microsoft Excel > File ..."));
    } else {
        s.PrintMode = PrintMode::Preview;
    }
    Platform().ChosenPrinterName = DefaultPrinterName().section(QLatin1Char(','), 0, 0);
    QString name;
    SelectPrinterByName(this, name);
    if (Common().AbortFlag == kPrinterDialogCancelled) {
        Common().AbortFlag = 0;
        LblWait->hide();
        setBusy(false);
        return;
    }
    LblWait->show();
    LblWait->repaint();
    if (!toFile)
        s.PrintMode = PrintMode::Print;
    QPrinter &printer = CurrentPrinter();
    PrintSheet_By_Excel(s.PrintMode, &printer, printer.copyCount(), printer.collateCopies(),
                        outputPath);
    ApplyChosenPrinter();
    LblWait->hide();
    LblWait->repaint();
    setBusy(false);
}

void FrmPRINTMore24::CmdPreview_Click()
{
    if (!State().PrintByExcel || m_busy)
        return;
    ProgramState &s = State();
    bool toFile = false;
    QString outputPath;
    if (!excelFileChecks(toFile, outputPath))
        return;
    setBusy(true);
    LblWait->show();
    LblWait->repaint();
    if (toFile) {
        s.PrintMode = PrintMode::Save;
        LblWait->setText(
            QStringLiteral("... Please Wait ... Creation  of < Microsoft Excel > File ..."));
    } else {
        s.PrintMode = PrintMode::Preview;
        LblWait->setText(QStringLiteral("... Please, Wait ..."));
    }
    PrintSheet_By_Excel(s.PrintMode, nullptr, 0, true, outputPath);
    setBusy(false);
}

void FrmPRINTMore24::PrintSheet_By_Excel(PrintMode printMode, QPrinter *printer, int copies,
                                         bool collate, const QString &outputPath)
{
    PrintJob job;
    job.mode = printMode;
    job.printer = printer;
    job.copies = copies;
    job.collate = collate;
    job.outputPath = outputPath;
    const ReportOutcome o = RunSheet24Report(sheetInput(), job, {this, LblWait, nullptr});
    if (o == ReportOutcome::Done && printMode != PrintMode::Save)
        activateWindow();
    LblWait->hide();
}

void FrmPRINTMore24::done(int result)
{
    if (m_busy)
        return;
    if (!m_unloaded) {
        m_unloaded = true;
        PlatformState &p = Platform();
        if (p.PrinterChanged) {
            ApplyChosenPrinter();
            p.PrinterChanged = 0;
        }
    }
    SunkenEdgeDialog::done(result);
}

void FrmPRINTMore24::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && (event->modifiers() & Qt::ShiftModifier)) {
        ShiftEscape();
        event->accept();
        return;
    }
    SunkenEdgeDialog::keyPressEvent(event);
}

void FrmPRINTMore24::ShiftEscape()
{
    if (m_busy || !State().PrintByExcel)
        return;
    if (Chk_XL->isHidden()) {
        if (PassListPassword(this))
            Chk_XL->show();
    } else {
        Chk_XL->hide(); // its tick stays, but counts only while shown
    }
}

void FrmPRINTMore24::Cmd_Client_Click()
{
    if (m_busy)
        return;
    ShowProjectManagers(this);
}

void FrmPRINTMore24::closeEvent(QCloseEvent *event)
{
    if (m_busy) {
        event->ignore();
        return;
    }
    SunkenEdgeDialog::closeEvent(event);
}

} // namespace kv
