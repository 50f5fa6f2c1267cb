#include "tools/kv-calc/command_line.h"

#include "common/folder_sweep.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kv::tool {

namespace {

bool keepsBytes(const QByteArray &name)
{
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

#ifdef Q_OS_LINUX
// A folder by its descriptor, left open until the program ends.
QString byDescriptor(const QByteArray &folder)
{
    const int fd = ::open(folder.isEmpty() ? "." : folder.constData(), O_PATH | O_DIRECTORY);
    if (fd < 0)
        return QString();
    return QStringLiteral("/proc/self/fd/%1").arg(fd);
}

struct Pending
{
    std::shared_ptr<HeldStandIn> standIn; // held until it has its name
    QByteArray named;                     // the path asked for
};

QList<Pending> &pending()
{
    static QList<Pending> files;
    return files;
}
#endif

void dropMessage(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

} // namespace

QString FolderArgument(const char *arg)
{
    const QByteArray name(arg);
    if (keepsBytes(name))
        return QFile::decodeName(name);
#ifdef Q_OS_LINUX
    return byDescriptor(name);
#else
    return QFile::decodeName(name);
#endif
}

QString OutputFileArgument(const char *arg)
{
    const QByteArray name(arg);
    if (keepsBytes(name))
        return QFile::decodeName(name);
#ifdef Q_OS_LINUX
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray(".") : name.left(slash == 0 ? 1 : slash);
    const QByteArray leaf = name.mid(slash + 1);
    const QString reached = keepsBytes(folder) ? QFile::decodeName(folder) : byDescriptor(folder);
    if (reached.isEmpty())
        return QString();
    if (keepsBytes(leaf))
        return reached + QLatin1Char('/') + QFile::decodeName(leaf);
    // The extension tells the writers what to write.
    const qsizetype dot = leaf.lastIndexOf('.');
    const QByteArray extension = dot < 0 ? QByteArray() : leaf.mid(dot);
    // Held from now on, so that the sweep of another program's start (or of
    // this one) leaves it, and removes it only once this tool is gone.
    std::shared_ptr<HeldStandIn> standIn = HeldStandIn::Make(
        reached, keepsBytes(extension) ? QFile::decodeName(extension) : QString());
    if (!standIn)
        return QString();
    const QString path = standIn->path();
    pending().append({std::move(standIn), name});
    return path;
#else
    return QFile::decodeName(name);
#endif
}

bool FinishFileArguments()
{
#ifdef Q_OS_LINUX
    bool ok = true;
    for (const Pending &p : std::as_const(pending()))
        if (QFile::exists(p.standIn->path()) &&
            ::rename(QFile::encodeName(p.standIn->path()).constData(), p.named.constData()) != 0)
            ok = false;
    pending().clear();
    return ok;
#else
    return true;
#endif
}

void KeepQtMessagesQuiet()
{
    qInstallMessageHandler(dropMessage);
}

} // namespace kv::tool
