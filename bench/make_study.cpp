// Writes a generated study of N chambers (with its catalogues and tables)
// into FOLDER, for timing kv-calc against copying the folder:
//
//   make_study FOLDER N

#include "tests/calc/generated_study.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool ok = false;
    const int n = args.size() == 3 ? args[2].toInt(&ok) : 0;
    if (!ok || n < 1 || n > 32767) {
        std::fprintf(stderr, "usage: make_study FOLDER CHAMBERS (1 to 32767)\n");
        return 2;
    }
    if (!QDir().mkpath(args[1])) {
        std::fprintf(stderr, "make_study: cannot create %s\n", qPrintable(args[1]));
        return 1;
    }
    kv::calctest::WriteGeneratedStudy(QDir(args[1]).absolutePath(), n);
    return 0;
}
