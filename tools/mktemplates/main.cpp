// kv-mktemplates [--password TEXT] OUTDIR DESCRIPTION...
// Makes each report template OUTDIR/<name>.xlsx from the description
// <name>.tpl (see template_source.h); the sheets a description protects get
// the template password (the program's built-in one unless given).

#include "template_source.h"

#include "common/file_io.h"
#include "platform/settings.h"
#include "platform/workbook/xlsx_writer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>

#include <cstdio>

// Makes the workbooks one after another in the order given. The first failure ends the run with 1,
// and workbooks finished before it stay; a wrong command line gives 2.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString password = QString::fromLatin1(kv::DefaultTemplatePassword);
    // The option counts only as the first argument. It is taken off together with its text, so the
    // check below sees just the directory and the descriptions.
    if (args.size() >= 2 && args[0] == QLatin1String("--password")) {
        password = args[1];
        args = args.mid(2);
    }
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: kv-mktemplates [--password TEXT] OUTDIR DESCRIPTION...\n");
        return 2;
    }
    const QString outDir = args.takeFirst();
    for (const QString &source : args) {
        const kv::Result<QByteArray> text =
            kv::ReadFileBytesAtMost(source, kv::ReadKind::TemplateDescription);
        if (!text) {
            std::fprintf(stderr, "%s\n", qPrintable(text.message()));
            return 1;
        }
        const auto parsed = kv::templates::ParseTemplate(QString::fromUtf8(*text), password);
        if (!parsed.workbook) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(parsed.error));
            return 1;
        }
        // Only the last extension is replaced: forms/load.v2.tpl gives load.v2.xlsx in the output
        // directory. The source's own directory is dropped, so descriptions with the same base
        // name lead to the same target.
        const QString target = outDir + QLatin1Char('/') + QFileInfo(source).completeBaseName() +
                               QStringLiteral(".xlsx");
        const kv::IoStatus s = kv::xl::WriteXlsx(*parsed.workbook, target);
        if (!s) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(source), qPrintable(s.message));
            return 1;
        }
    }
    return 0;
}
