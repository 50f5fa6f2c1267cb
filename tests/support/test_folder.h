#pragma once

#include "common/file_io.h"
#include "platform/msgbox.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace kv::test {

// A fresh temporary program folder for one test: sets KELVARA_HOME to it and
// forgets the folder found earlier; restores both when it goes.
class TestProgramFolder
{
public:
    TestProgramFolder();
    ~TestProgramFolder();
    TestProgramFolder(const TestProgramFolder &) = delete;
    TestProgramFolder &operator=(const TestProgramFolder &) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

    // Copies shipped files from the build's program folder (build/bin).
    // Fails the test when one is missing.
    void seed(const QStringList &names) const;
    // Every shipped data file (ShippedDataFiles()), and nothing else of the
    // build's program folder: not the executables, nor what a user's run of
    // the program left there.
    void seedAll() const;

    void writeFile(const QString &name, const QByteArray &bytes) const;
    QByteArray readFile(const QString &name) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_oldHome;
    bool m_hadHome;
};

// A file a test made or looks at, whole (ReadFileWithin with a bound
// no test's file comes near).
Result<QByteArray> ReadTestFile(const QString &path);

// The build's program folder with the shipped data.
QString ShippedFolder();
// The names of the data files the build ships into it (the build's own list,
// not what the folder holds).
const QStringList &ShippedDataFiles();
// The source tree (for fixtures kept beside the tests).
QString SourceFolder();

// Answers message boxes from a script and records every box shown. A box
// that no step expects fails the test. Steps are matched in order.
class ScriptedMsgBox
{
public:
    ScriptedMsgBox();
    ~ScriptedMsgBox();

    // The next box must contain `promptPart` in its prompt; answer with `button`.
    ScriptedMsgBox &expect(const QString &promptPart, int button = vbOK);
    // Any box from now on is answered with `button` (no failure).
    ScriptedMsgBox &answerAll(int button);

    const std::vector<ShownMessage> &shown() const { return m_shown; }
    // The first box shown. When none was, the test fails here and an empty
    // box stands in for it, so that what the test reads of it next is
    // never a box that is not there.
    const ShownMessage &first() const;
    // Fails the test when expected boxes were not shown.
    void verifyDone() const;

private:
    int answer(const ShownMessage &m);
    struct Step
    {
        QString part;
        int button;
    };
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_answerAll = false;
    int m_allButton = vbOK;
    std::vector<ShownMessage> m_shown;
};

} // namespace kv::test
