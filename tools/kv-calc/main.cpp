// Runs the load calculation of the Calculate command over the working files
// and catalogues of a program folder, without the forms:
//
//   kv-calc FOLDER
//
// Exit status 0 when the gains and "RESULTS.@@@" were written; otherwise
// non-zero with the reason on stderr.

#include "common/number_text.h"
#include "common/program_folder.h"
#include "main/calc/calculate_all.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>

namespace {

int run(const QStringList &args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: kv-calc FOLDER\n");
        return 2;
    }
    const QFileInfo folder(args[1]);
    if (!folder.isDir()) {
        std::fprintf(stderr, "kv-calc: %s is not a folder\n", qPrintable(args[1]));
        return 2;
    }
    qputenv("KELVARA_HOME", QDir::toNativeSeparators(folder.absoluteFilePath()).toLocal8Bit());
    kv::ResetProgramFolder();
    kv::SetSignsFromLocale();

    const kv::CalculationResult r = kv::CalculateAllChambersCore();
    switch (r.status) {
    case kv::CalculationResult::Status::Done:
        std::printf("%d chambers calculated\n", r.chamberCount);
        return 0;
    case kv::CalculationResult::Status::NoStudy:
        std::fprintf(stderr, "kv-calc: no chamber to calculate in %s\n", qPrintable(args[1]));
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
    // No application object: the calculation runs no event loop, and a
    // command run once per study should not pay for one.
    QStringList args;
    for (int i = 0; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const int code = run(args);
    // Every file is written and closed by now: the tear-down of the
    // program's objects would only cost time.
    std::fflush(nullptr);
    std::_Exit(code);
}
