#pragma once

#include <QString>

namespace kv {

// The one folder where all four programs keep catalogues, defaults, tables,
// templates and working files: $KELVARA_HOME when set; else, installed (the
// install's data folder "../share/kelvara" beside the executable's folder,
// whatever the prefix and whoever can write it), ~/.local/share/Kelvara,
// seeded on first use with that data; else the executable's folder (a
// program folder such as build/bin) when it is writable; else that folder
// all the same, which ProgramFolderRefusal() then names. Returned without a
// trailing separator.
QString ProgramFolder();

// Empty when the program folder can be used; else the message every program
// gives before it ends: the executable's folder cannot be written and there
// is no installed data folder to make a folder of the user's own from.
QString ProgramFolderRefusal();

// The choice ProgramFolder() makes without $KELVARA_HOME, from the
// executable's folder, whether it can be written, the install's data folder
// and the user's own folder.
struct ProgramFolderChoice
{
    QString folder;
    QString refusal;   // empty, or why the folder cannot be used
    bool seed = false; // the user's folder is to be seeded from `installed`
};
ProgramFolderChoice ChooseProgramFolder(const QString &exeDir, bool exeDirWritable,
                                        const QString &installed, const QString &userFolder);
// The message of a program folder that cannot be written, naming it and the
// program (the application's name).
QString UnwritableProgramFolderText(const QString &folder);

// Forgets the folder found earlier (tests change KELVARA_HOME between cases).
void ResetProgramFolder();

// Path of a file in the program folder.
QString ProgramFile(const QString &name);

// Whether `folder` is the program folder itself, however it is reached (a
// link, "./", another spelling): told by what the folder is on disk, not by
// its path. False when either cannot be found.
bool IsProgramFolder(const QString &folder);

} // namespace kv
