#pragma once

// Folders and disks that refuse writes, for the tests of what a program does
// when its files cannot be written.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QString>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::test {

// While it lives, a folder and the files in it cannot be written: they are
// made read-only, and a test run by root (whom permissions do not stop) acts
// as an unprivileged user meanwhile. The permissions come back when it goes.
class ReadOnlyFolder
{
public:
    explicit ReadOnlyFolder(const QString &path) : m_path(path)
    {
        const QFileInfoList files = QDir(path).entryInfoList(QDir::Files | QDir::NoDotAndDotDot);
        for (const QFileInfo &f : files) {
            m_modes.append({f.absoluteFilePath(), modeOf(f.absoluteFilePath())});
            ::chmod(QFile::encodeName(f.absoluteFilePath()).constData(), 0444);
        }
        m_folderMode = modeOf(path);
        ::chmod(QFile::encodeName(path).constData(), 0555);
        if (::geteuid() == 0) {
            m_wasRoot = true;
            if (::seteuid(kNobody) != 0)
                m_wasRoot = false;
        }
    }
    ~ReadOnlyFolder()
    {
        if (m_wasRoot && ::seteuid(0) != 0)
            std::abort(); // the rest of the run would go on unprivileged
        ::chmod(QFile::encodeName(m_path).constData(), m_folderMode);
        for (const auto &[file, mode] : std::as_const(m_modes))
            ::chmod(QFile::encodeName(file).constData(), mode);
    }
    ReadOnlyFolder(const ReadOnlyFolder &) = delete;
    ReadOnlyFolder &operator=(const ReadOnlyFolder &) = delete;

    // True when a file can indeed not be made in the folder.
    bool refusesWrites() const
    {
        QFile probe(m_path + QStringLiteral("/probe.tmp"));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.close();
        probe.remove();
        return false;
    }

private:
    static constexpr uid_t kNobody = 65534;
    static mode_t modeOf(const QString &path)
    {
        struct stat st = {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0700;
    }
    QString m_path;
    QList<QPair<QString, mode_t>> m_modes;
    mode_t m_folderMode = 0700;
    bool m_wasRoot = false;
};

// While it lives, the disk is full for this process: no write to a file
// finds room (the process's file size limit is 0, and the signal of a write
// beyond it is ignored). The limit comes back when it goes.
class FullDisk
{
public:
    FullDisk()
    {
        ::getrlimit(RLIMIT_FSIZE, &m_limit);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = m_limit;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FullDisk()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_handler);
    }
    FullDisk(const FullDisk &) = delete;
    FullDisk &operator=(const FullDisk &) = delete;

private:
    rlimit m_limit = {};
    void (*m_handler)(int) = SIG_DFL;
};

} // namespace kv::test
