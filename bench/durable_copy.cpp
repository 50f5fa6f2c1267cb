// A durable copy of some files of a folder over those of another, the least
// a program that must never lose a file it rewrites has to do with their
// bytes: each file read whole and written new beside the old one in TO,
// synced, then renamed over the old one (a file not there yet is made so
// too), and once every file is in place the folder TO synced, so that both
// the bytes and the names are on the disk when it ends and a kill at any
// moment leaves each file old or new.
//
//   durable_copy FROM TO FILE...         (TO an existing folder)
//   durable_copy --set FROM TO FILE...
//
// With --set the files are replaced as one set, the least a set of files
// that a kill or a power cut at any point leaves all old or all new needs:
// every file written beside its old one and synced, a journal naming them
// written and synced, the folder synced, the renames, the folder synced
// again, the journal removed (its removal left to the folder's next sync).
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

// One file copied beside the old one and synced; renamed over it unless
// the set renames it later.
bool copyFile(const std::string &from, const std::string &to, std::vector<char> &buffer,
              bool rename = true)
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
    if (ok && (!rename || ::rename(made.c_str(), to.c_str()) == 0))
        return true;
    ::unlink(made.c_str());
    return false;
}

bool syncFolder(const std::string &path)
{
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    const bool ok = ::fsync(folder) == 0;
    ::close(folder);
    return ok;
}

// The journal of the set: the names of its files, written and synced.
bool writeJournal(const std::string &path, int first, int argc, char **argv)
{
    std::string text = "set\n";
    for (int i = first; i < argc; ++i)
        text += std::string(argv[i]) + '\n';
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, text.data(), text.size());
    ok = ::fsync(fd) == 0 && ok;
    return ::close(fd) == 0 && ok;
}

} // namespace

int main(int argc, char **argv)
{
    const bool set = argc > 1 && std::strcmp(argv[1], "--set") == 0;
    const int first = set ? 2 : 1;
    if (argc < first + 3) {
        std::fprintf(stderr, "usage: durable_copy [--set] FROM TO FILE...\n");
        return 2;
    }
    const std::string from = argv[first], to = argv[first + 1];
    std::vector<char> buffer(1 << 20);
    for (int i = first + 2; i < argc; ++i)
        if (!copyFile(from + '/' + argv[i], to + '/' + argv[i], buffer, !set))
            return fail(argv[i]);
    if (set) {
        const std::string journal = to + "/copy-set.journal";
        if (!writeJournal(journal, first + 2, argc, argv) || !syncFolder(to))
            return fail(journal);
        for (int i = first + 2; i < argc; ++i) {
            const std::string target = to + '/' + argv[i];
            if (::rename((target + ".copy-new").c_str(), target.c_str()) != 0)
                return fail(argv[i]);
        }
        if (!syncFolder(to))
            return fail(to);
        ::unlink(journal.c_str());
        return 0;
    }
    if (!syncFolder(to))
        return fail(to);
    return 0;
}
