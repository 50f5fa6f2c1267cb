/*
 * Lets the user name a new folder for studies, makes it on disk and stores it as the setting. The
 * new name comes from the folder browser or, once the check box is ticked, from the keyboard; both
 * ways end in the same text box, which is what the Go button reads. Folders are made before the
 * setting is written, and the dialog is accepted after both have succeeded.
 */
#include "main/project/frm_ff.h"

#include "common/paths.h"
#include "common/widgets/form_helpers.h"
#include "main/study/studies_folder.h"
#include "platform/folders.h"
#include "platform/msgbox.h"

#include <QGridLayout>

namespace kv {

namespace {
} // namespace

FrmFF::FrmFF(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFF"));
    setWindowTitle(QStringLiteral("Change Default Folder for Saving Files"));
    Label1 = named(new QLabel(QStringLiteral("Current Folder, for Saving Projects Files"), this),
                   "Label1");
    Label2 =
        named(new QLabel(QStringLiteral("New Folder, for Saving Projects Files"), this), "Label2");
    Txt_OldFolder = named(new QLineEdit(this), "Txt_OldFolder");
    Txt_NewFolder = named(new QLineEdit(this), "Txt_NewFolder");
    Check1 = named(new QCheckBox(QStringLiteral("Write New Folder using Keybord"), this), "Check1");
    Cmd_NewFolder =
        named(new QPushButton(QStringLiteral(" Select from existing Folders (Browse...)"), this),
              "Cmd_NewFolder");
    Cmd_Go = named(new QPushButton(QStringLiteral("!! Go !!"), this), "Cmd_Go");
    Txt_OldFolder->setReadOnly(true);
    Txt_NewFolder->setReadOnly(true);
    Txt_OldFolder->setMinimumWidth(460);

    auto *g = new QGridLayout(this);
    g->addWidget(Label1, 0, 0, 1, 2);
    g->addWidget(Txt_OldFolder, 1, 0, 1, 2);
    g->addWidget(Label2, 2, 0, 1, 2);
    g->addWidget(Txt_NewFolder, 3, 0, 1, 2);
    g->addWidget(Check1, 4, 0);
    g->addWidget(Cmd_NewFolder, 4, 1);
    g->addWidget(Cmd_Go, 5, 1);

    connect(Check1, &QCheckBox::clicked, this, &FrmFF::Check1_Click);
    connect(Cmd_NewFolder, &QPushButton::clicked, this, &FrmFF::Cmd_NewFolder_Click);
    connect(Cmd_Go, &QPushButton::clicked, this, &FrmFF::Cmd_Go_Click);

    // Integer division gives 6 and 80, so the dialog opens 6 pixels right of and 80 below the
    // parent's top left corner.
    if (parent)
        move(parent->mapToGlobal(QPoint(100 / 15, 1200 / 15)));
    Txt_OldFolder->setText(ReadStudiesFolderSetting().trimmed());
}

void FrmFF::Check1_Click()
{
    if (Check1->isChecked()) {
        Txt_NewFolder->setReadOnly(false);
        Txt_NewFolder->setFocus();
    } else {
        // Unticking locks the box but keeps its text, so Go still uses a name typed before.
        Txt_NewFolder->setReadOnly(true);
        Cmd_NewFolder->setFocus();
    }
}

void FrmFF::Cmd_NewFolder_Click()
{
    const QString f = BrowseForFolder(this, QStringLiteral("Select a Folder"));
    // An empty answer leaves the name already in the box as it was.
    if (!f.isEmpty())
        Txt_NewFolder->setText(f);
}

void FrmFF::Cmd_Go_Click()
{
    if (Txt_NewFolder->text().trimmed().isEmpty())
        return;
    const QString chosen = ChosenFolderFromText(Txt_NewFolder->text());
    // The box shows the folder text really used below, which may differ from what was typed.
    Txt_NewFolder->setText(chosen);
    if (!MakeStudiesFolders(chosen)) {
        MsgBox(QStringLiteral(
                   "The Folder, has NOT been created, because it contains Unacceptable Characters"),
               vbCritical, QStringLiteral("A T T E N T I O N"));
        Txt_NewFolder->setFocus();
        Txt_NewFolder->selectAll();
        return;
    }
    // The setting holds the studies subfolder with a closing slash, not the folder chosen. A
    // failed write keeps the dialog open, and the folders just made stay on disk.
    if (!WriteStudiesFolderSetting(chosen + kStudiesSubfolder + QLatin1Char('/'))) {
        MsgBox(QStringLiteral("The Folder has been created, but the setting could NOT be "
                              "written : the Current Folder stays"),
               vbCritical, QStringLiteral("A T T E N T I O N"));
        return;
    }
    accept();
}

} // namespace kv
