#include "tests/support/test_folder.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kv {
namespace {

QStringList Sorted(QStringList names)
{
    names.sort();
    return names;
}

// A user who ran the program from build/bin left its files there: the
// studies folder's setting, a study's working files (a killed program leaves
// them all), the folder's lock, a note of the user's. A test's program folder
// holds the shipped data files all the same, and nothing else, so that no
// test meets an old study at its start or a studies folder of the user's.
TEST(TestsProgramFolder, HoldsTheShippedDataAloneWhateverTheProgramFolderHolds)
{
    ASSERT_FALSE(test::ShippedDataFiles().isEmpty());
    QTemporaryDir used;
    ASSERT_TRUE(used.isValid());
    for (const QString &name : test::ShippedDataFiles())
        ASSERT_TRUE(
            QFile::copy(test::ShippedFolder() + QLatin1Char('/') + name, used.filePath(name)))
            << "shipped file missing from the build's program folder: " << name.toStdString();
    const QStringList left = {
        QStringLiteral("~veltra.fst"),  QStringLiteral("DATARES.TMP"),
        QStringLiteral("PROSYSK.TMP"),  QStringLiteral("AIRTEMPS.TMP"),
        QStringLiteral("SAMES.TMP"),    QStringLiteral("RESPINAX.TMP"),
        QStringLiteral("KELSUM.TMP"),   QStringLiteral("ST_RESULTS.TMP"),
        QStringLiteral("CALCSET.TMP"),  QStringLiteral("KELVARA_MAIN.lock"),
        QStringLiteral("my notes.txt"),
    };
    for (const QString &name : left) {
        QFile f(used.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\"/home/user/studies/\"\r\n");
    }

    const QByteArray shippedBefore = qgetenv("KELVARA_SHARE");
    const auto restore = qScopeGuard([&] { qputenv("KELVARA_SHARE", shippedBefore); });
    qputenv("KELVARA_SHARE", QFile::encodeName(used.path()));
    test::TestProgramFolder folder;
    folder.seedAll();
    EXPECT_EQ(Sorted(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System)),
              Sorted(test::ShippedDataFiles()));
    for (const QString &name : test::ShippedDataFiles())
        EXPECT_EQ(folder.readFile(name),
                  test::ReadTestFile(used.filePath(name)).value.value_or(QByteArray("missing")))
            << name.toStdString();
}

// The list is the build's own: each of its files is in the program folder a
// user runs, and the catalogues, defaults and templates the programs open
// are on it.
TEST(TestsProgramFolder, TheShippedDataListNamesTheFilesOfTheProgramFolder)
{
    for (const QString &name : test::ShippedDataFiles())
        EXPECT_TRUE(QFile::exists(test::ShippedFolder() + QLatin1Char('/') + name))
            << name.toStdString();
    for (const char *name : {"PRODUCTS.PRD", "WALLS.CMB", "INSUL.CMB", "DEFAULT_NIMBO.DEF",
                             "EXTRAS.DEF", "ANACPTFH.idf", "echo.wav"})
        EXPECT_TRUE(test::ShippedDataFiles().contains(QLatin1String(name))) << name;
    EXPECT_FALSE(test::ShippedDataFiles().contains(QStringLiteral("~veltra.fst")));
}

} // namespace
} // namespace kv
