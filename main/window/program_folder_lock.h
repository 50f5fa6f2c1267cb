#pragma once

#include "common/file_lock.h"

#include <QString>

#include <memory>

namespace kv {

class SingleInstance;

// One main program per program folder, whoever runs it: two would share the
// working files, and the second one's start would offer to give up the
// first one's open study. The hold lasts as long as the object returned;
// nullptr after telling the user why the program cannot start (another main
// program holds the folder, the folder cannot be written, or its lock
// cannot be taken). The lock is MainProgramLockName(). A hold left by
// a program that was killed is taken over.
std::unique_ptr<SingleInstance> TakeProgramFolder();

// The messages of a refused start: the folder in use (`holder` "" when not
// known), the folder that cannot be written (`why` names it).
QString ProgramFolderInUseText(const QString &folder, const QString &holder);
QString ProgramFolderNotWritableText(const QString &why);

} // namespace kv
