#pragma once

// What the command-line tools share: names given on the command line, and
// their output.

#include <QString>

namespace kv::tool {

// A folder named on the command line, as a path the file calls can open.
// The system gives the name as bytes; they are decoded as a file name, and
// when that decoding would not give the same bytes back (a name that is not
// text of the locale's encoding), the folder is opened and reached through
// its descriptor, so that the files inside it are the ones named. Empty when
// such a folder cannot be opened.
QString FolderArgument(const char *arg);

// A file to be written, named on the command line, as a path the file calls
// can write; its folder is reached as FolderArgument's, and a name of its own
// that would not decode to the same bytes is written under a stand-in name
// that FinishFileArguments gives it afterwards (held meanwhile, so that no
// sweep takes it for the leftover of a killed tool: HeldStandIn). Empty when
// its folder cannot be opened or take the stand-in.
QString OutputFileArgument(const char *arg);

// Gives the files of OutputFileArgument that were written their names; false
// when one cannot be renamed.
bool FinishFileArguments();

// The tool prints only its own lines: Qt's own messages (such as its warning
// about a missing runtime folder) are not shown.
void KeepQtMessagesQuiet();

} // namespace kv::tool
