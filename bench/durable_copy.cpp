// A durable copy of some files of a folder over those of another, the least
// a program that must never lose a file it rewrites has to do with their
// bytes: each file read whole and written new beside the old one in TO,
// synced, then renamed over the old one (a file not there yet is made so
// too), and once every file is in place the folder TO synced, so that both
// the bytes and the names are on the disk when it ends and a kill at any
// moment leaves each file old or new.
//
//   durable_copy FROM TO FILE...     (TO an existing folder)
//
// Without arguments it prints its usage and ends: the start of its process
// alone, for the benchmarks that time it beyond that start.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int fail(const std::string &what)
{
    std::fprintf(stderr, "durable_copy: %s: %s\n", what.c_str(), std::strerror(errno));
    return 1;
}

bool writeAll(int fd, const char *bytes, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes += n;
        size -= size_t(n);
    }
    return true;
}

// One file copied beside the old one, synced and renamed over it.
bool copyFile(const std::string &from, const std::string &to, std::vector<char> &buffer)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return false;
    const std::string made = to + ".copy-new";
    ::unlink(made.c_str());
    const int out = ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        ::close(in);
        return false;
    }
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !writeAll(out, buffer.data(), size_t(n))))
            ok = false;
        if (n <= 0)
            break;
    }
    ok = ::fsync(out) == 0 && ok;
    ok = ::close(out) == 0 && ok;
    ::close(in);
    if (ok && ::rename(made.c_str(), to.c_str()) == 0)
        return true;
    ::unlink(made.c_str());
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: durable_copy FROM TO FILE...\n");
        return 2;
    }
    const std::string from = argv[1], to = argv[2];
    std::vector<char> buffer(1 << 20);
    for (int i = 3; i < argc; ++i)
        if (!copyFile(from + '/' + argv[i], to + '/' + argv[i], buffer))
            return fail(argv[i]);
    const int folder = ::open(to.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0 || ::fsync(folder) != 0)
        return fail(to);
    ::close(folder);
    return 0;
}
