// Runs the load calculation of the Calculate command over the working files
// and catalogues of a program folder, without the forms, and leaves the
// chamber and results records as the results form leaves them when it opens
// after the calculation (percentage, running hours and hourly load of every
// chamber):
//
//   kv-calc FOLDER
//
// Exit status 0 when the gains and "RESULTS.@@@" were written; 4 when a
// main program holds the folder; 5 when its lock cannot be taken for another
// reason (the lock file cannot be made or locked); otherwise non-zero with
// the reason on stderr.

#include "common/file_lock.h"
#include "common/number_text.h"
#include "common/program_folder.h"
#include "common/start_sweep.h"
#include "main/calc/calculate_all.h"
#include "tools/kv-calc/command_line.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

int run(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv-calc FOLDER\n");
        return 2;
    }
    // The folder is named as the system gave it, in messages too.
    const char *given = argv[1];
    const QString path = kv::tool::FolderArgument(given);
    const QFileInfo folder(path);
    if (path.isEmpty() || !folder.isDir()) {
        std::fprintf(stderr, "kv-calc: %s is not a folder\n", given);
        return 2;
    }
    qputenv("KELVARA_HOME", QFile::encodeName(folder.absoluteFilePath()));
    kv::ResetProgramFolder();
    // The working files are the main program's: none may run on the folder
    // while they are calculated, nor start until the run ends.
    const kv::FileLock lock(kv::LockFilePath(kv::ProgramFolder(), kv::MainProgramLockName()));
    if (lock.state() == kv::FileLock::State::Busy) {
        const QString holder = lock.holder();
        std::fprintf(stderr, "kv-calc: a main program is running on %s%s: nothing calculated\n",
                     given,
                     holder.isEmpty() ? " (another user, or another computer)"
                                      : (" (" + holder + ")").toUtf8().constData());
        return 4;
    }
    if (!lock.held()) {
        std::fprintf(stderr, "kv-calc: %s: nothing calculated\n",
                     lock.failure().toUtf8().constData());
        return 5;
    }
    // What killed programs left in the folder's sets goes first, as at every
    // program's start.
    // Each journal that was not carried out (or was removed as a power cut
    // left it), and each folder that could not be held, is a line of its own.
    for (const QString &line : kv::NotesLines(kv::SweepProgramFolders().notes))
        std::fprintf(stderr, "kv-calc: %s\n", line.toUtf8().constData());
    kv::SetSignsFromLocale();

    const kv::CalculationResult r =
        kv::CalculateAllChambersCore(kv::AfterCalculation::AsResultsFormOpens);
    switch (r.status) {
    case kv::CalculationResult::Status::Done:
        std::printf("%d chambers calculated\n", r.chamberCount);
        return 0;
    case kv::CalculationResult::Status::NoStudy:
        std::fprintf(stderr, "kv-calc: no chamber to calculate in %s\n", given);
        return 3;
    case kv::CalculationResult::Status::Stopped:
    case kv::CalculationResult::Status::WriteFailed:
        std::fprintf(stderr, "%s\n", r.message.toUtf8().constData());
        return 1;
    }
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    kv::tool::KeepQtMessagesQuiet();
    // No application object: the calculation runs no event loop, and a
    // command run once per study should not pay for one.
    const int code = run(argc, argv);
    // Every file is written and closed by now: the tear-down of the
    // program's objects would only cost time.
    std::fflush(nullptr);
    std::_Exit(code);
}
