/*
 * Gives a test a program folder of its own and a script for message boxes. TestProgramFolder
 * points KELVARA_HOME at a temporary directory, and seeding copies the build's shipped files into
 * it by name. ScriptedMsgBox installs a handler that holds each prompt against the next step and
 * keeps what was shown. The variable belongs to the whole process, so nested folders must go in
 * reverse order; a ScriptedMsgBox that goes clears the handler rather than putting an earlier one
 * back.
 */
#include "tests/support/test_folder.h"

#include "common/file_io_internal.h"
#include "common/program_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace kv::test {

Result<QByteArray> ReadTestFile(const QString &path)
{
    return fileio::ReadFileWithin(path, qint64(1) << 32);
}

QString ShippedFolder()
{
    const QString env = qEnvironmentVariable("KELVARA_SHARE");
    if (!env.isEmpty())
        return env;
    return QStringLiteral(KV_BIN_DIR_DEFAULT);
}

const QStringList &ShippedDataFiles()
{
    static const QStringList names = {
#include KV_SHIPPED_DATA_LIST
    };
    return names;
}

QString SourceFolder()
{
    const QString env = qEnvironmentVariable("KELVARA_SOURCE");
    if (!env.isEmpty())
        return env;
    return QStringLiteral(KV_SOURCE_DIR_DEFAULT);
}

TestProgramFolder::TestProgramFolder()
{
    // Whether it was set is kept apart, as qgetenv gives an empty value both for an unset variable
    // and for an empty one.
    m_hadHome = qEnvironmentVariableIsSet("KELVARA_HOME");
    m_oldHome = qgetenv("KELVARA_HOME");
    qputenv("KELVARA_HOME", m_dir.path().toLocal8Bit());
    ResetProgramFolder();
}

TestProgramFolder::~TestProgramFolder()
{
    if (m_hadHome)
        qputenv("KELVARA_HOME", m_oldHome);
    else
        qunsetenv("KELVARA_HOME");
    ResetProgramFolder();
}

void TestProgramFolder::seed(const QStringList &names) const
{
    for (const QString &n : names) {
        const QString src = ShippedFolder() + QLatin1Char('/') + n;
        // QFile::copy refuses to overwrite, so an earlier copy goes first and a file can be seeded
        // again.
        QFile::remove(file(n));
        EXPECT_TRUE(QFile::copy(src, file(n))) << "shipped file missing: " << src.toStdString();
    }
}

void TestProgramFolder::seedAll() const
{
    seed(ShippedDataFiles());
}

void TestProgramFolder::writeFile(const QString &name, const QByteArray &bytes) const
{
    QFile f(file(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray TestProgramFolder::readFile(const QString &name) const
{
    QFile f(file(name));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

ScriptedMsgBox::ScriptedMsgBox()
{
    SetMsgBoxHandler([this](const ShownMessage &m) { return answer(m); });
}

ScriptedMsgBox::~ScriptedMsgBox()
{
    SetMsgBoxHandler({});
}

ScriptedMsgBox &ScriptedMsgBox::expect(const QString &promptPart, int button)
{
    m_steps.push_back({promptPart, button});
    return *this;
}

ScriptedMsgBox &ScriptedMsgBox::answerAll(int button)
{
    m_answerAll = true;
    m_allButton = button;
    return *this;
}

int ScriptedMsgBox::answer(const ShownMessage &m)
{
    m_shown.push_back(m);
    if (m_next < m_steps.size()) {
        const Step &s = m_steps[m_next];
        if (m.prompt.contains(s.part)) {
            ++m_next;
            return s.button;
        }
        // Without answerAll a wrong box uses up the step: with steps "A" and "B", a box "X" fails
        // the test, gets A's button, and "B" is expected next. With answerAll the step stays
        // pending and the box gets the common button.
        if (!m_answerAll) {
            ADD_FAILURE() << "message box \"" << m.prompt.toStdString() << "\" (title \""
                          << m.title.toStdString() << "\") shown where \"" << s.part.toStdString()
                          << "\" was expected";
            ++m_next;
            return s.button;
        }
    }
    if (m_answerAll)
        return m_allButton;
    ADD_FAILURE() << "unexpected message box \"" << m.prompt.toStdString() << "\" (title \""
                  << m.title.toStdString() << "\")";
    return vbCancel;
}

const ShownMessage &ScriptedMsgBox::first() const
{
    static const ShownMessage none{};
    if (m_shown.empty()) {
        ADD_FAILURE() << "no message box was shown";
        return none;
    }
    return m_shown.front();
}

void ScriptedMsgBox::verifyDone() const
{
    // Steps used up by a wrong box have failed the test already and are not named again.
    for (size_t i = m_next; i < m_steps.size(); ++i)
        ADD_FAILURE() << "expected message box not shown: " << m_steps[i].part.toStdString();
}

} // namespace kv::test
