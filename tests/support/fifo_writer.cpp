#include "tests/support/fifo_writer.h"

#include <QFile>

#include <atomic>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <cerrno>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kv::test {

namespace {

// The signal that takes a writer out of its wait for a reader: its handler
// does nothing and restarts nothing, so the open ends with EINTR.
constexpr int kWakeSignal = SIGUSR2;

void Ignore(int)
{
}

void InstallWakeHandler()
{
    static std::once_flag once;
    std::call_once(once, [] {
        struct sigaction sa = {};
        sa.sa_handler = &Ignore;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0; // no SA_RESTART
        ::sigaction(kWakeSignal, &sa, nullptr);
    });
}

// One FIFO's writer: each open for writing waits for a reader, and is
// closed at once, so the reader reads the end of the file.
struct Writer
{
    explicit Writer(QByteArray p) : path(std::move(p))
    {
        thread = std::thread([this] {
            while (!done.load()) {
                const int fd = ::open(path.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
                if (fd < 0) {
                    if (errno == EINTR)
                        continue;
                    break; // the FIFO is gone, or something else is in its place
                }
                struct stat st;
                const bool fifo = ::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode);
                ::close(fd);
                if (!fifo)
                    break; // a file of that name now: nothing to meet
            }
            ended.store(true);
        });
    }
    ~Writer()
    {
        done.store(true);
        while (!ended.load()) {
            if (::pthread_kill(thread.native_handle(), kWakeSignal) != 0)
                break;
            ::sched_yield();
        }
        thread.join();
    }
    Writer(const Writer &) = delete;
    Writer &operator=(const Writer &) = delete;

    QByteArray path;
    std::atomic<bool> done{false};
    std::atomic<bool> ended{false};
    std::thread thread;
};

// Never destroyed: a child forked from a test ends without the writers of
// its parent, whose threads it does not have.
std::mutex &Mutex()
{
    static auto *mutex = new std::mutex;
    return *mutex;
}

std::vector<std::unique_ptr<Writer>> &Writers()
{
    static auto *writers = new std::vector<std::unique_ptr<Writer>>;
    return *writers;
}

} // namespace

bool MakeFifo(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkfifo(native.constData(), 0600) != 0)
        return false;
    InstallWakeHandler();
    const std::lock_guard<std::mutex> lock(Mutex());
    Writers().push_back(std::make_unique<Writer>(native));
    return true;
}

void StopFifoWriters()
{
    std::vector<std::unique_ptr<Writer>> writers;
    {
        const std::lock_guard<std::mutex> lock(Mutex());
        writers.swap(Writers());
    }
    writers.clear();
}

} // namespace kv::test
