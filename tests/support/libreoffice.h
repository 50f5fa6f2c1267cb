#pragma once

#include <QString>
#include <QStringList>

namespace kv::test {

// The LibreOffice program (soffice) on the path; empty when it is not
// installed.
QString LibreOfficeProgram();

// Converts every one of `files` with one start of LibreOffice, headless and
// with a profile of its own (so that a running LibreOffice or the user's
// settings play no part), into `outDir`, each as its name with the
// extension of `format` ("pdf", or "csv:" with the filter's options, ...).
// Empty when LibreOffice ends well, else what went wrong with its messages.
QString ConvertWithLibreOffice(const QString &soffice, const QStringList &files,
                               const QString &format, const QString &outDir);

} // namespace kv::test
