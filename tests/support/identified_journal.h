#pragma once

// A journal planted by a test in the form of now: the files it names taken
// for those it was written beside.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QUrl>

#include <sys/stat.h>

namespace kv::test {

// The file under `path` as a journal records it: "-" for none.
inline QByteArray RecordedFile(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "-";
    return QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ':' +
           QByteArray::number(static_cast<qulonglong>(st.st_ino)) + ':' +
           QByteArray::number(static_cast<qlonglong>(st.st_size)) + ':' +
           QByteArray::number(static_cast<qlonglong>(st.st_mtim.tv_sec)) + ':' +
           QByteArray::number(static_cast<qlonglong>(st.st_mtim.tv_nsec));
}

// `text`, a journal with bare names as the earlier release wrote it
// ("KVSET 2 <word>", then its phase and its lines "R B target staging
// [backup]" and "D B target [backup]"), in the form of now, each file it
// names recorded as the one now in `folder`: as the set would have recorded
// the files a kill left as they are. Call it once the files are in place.
// A journal of ours ("KVSET 3") has its files recorded anew, as they are now
// (for a test that puts back the files of a step by their bytes).
inline QByteArray IdentifiedJournal(const QString &folder, const QByteArray &text)
{
    const auto at = [&](const QByteArray &field) {
        return folder + QLatin1Char('/') + QUrl::fromPercentEncoding(field);
    };
    QList<QByteArray> rows = text.split('\n');
    QByteArray out = "KVSET 3 " + rows.value(0).mid(8) + '\n' + rows.value(1) + '\n';
    const bool committed = rows.value(1) == "commit";
    const bool ours = text.startsWith("KVSET 3 ");
    for (qsizetype i = 2; i < rows.size(); ++i) {
        QList<QByteArray> f = rows[i].split(' ');
        if (f.size() == 2 && f[0] == "O") {
            out += rows[i] + '\n';
            continue;
        }
        // One of ours: its names, the files recorded anew.
        if (ours && f.size() == 8) {
            f = f.mid(0, 5);
            if (f[0] == "D")
                f.removeAt(3);
        }
        if (f.size() < 3)
            continue;
        const bool replaced = f[0] == "R";
        const QByteArray target = f[2];
        const QByteArray staging = replaced ? f.value(3) : QByteArray("-");
        const qsizetype backupField = replaced ? 4 : 3;
        const QByteArray backup =
            f.size() > backupField ? f[backupField] : target + QByteArray(".kvold~");
        const bool staged = replaced && RecordedFile(at(staging)) != "-";
        const bool backedUp = f[1] == "B";
        const bool kept = backedUp && RecordedFile(at(backup)) != "-";
        // The target as found: what is there, unless the new file or the
        // backup put back has taken its place.
        const QByteArray found = (!replaced || staged) && (committed || kept)
                                     ? RecordedFile(at(target))
                                     : QByteArray("-");
        const QByteArray made = !replaced ? QByteArray("-")
                                : staged  ? RecordedFile(at(staging))
                                          : RecordedFile(at(target));
        const QByteArray backupMade =
            kept ? RecordedFile(at(backup))
                 : (backedUp && !committed ? RecordedFile(at(target)) : QByteArray("-"));
        out += f[0] + ' ' + f[1] + ' ' + target + ' ' + staging + ' ' + backup + ' ' + found + ' ' +
               made + ' ' + backupMade + '\n';
    }
    return out;
}

} // namespace kv::test

namespace kv::test {

// The journal file `path` of ours, if there, with its files recorded anew
// as they are now in its folder (see IdentifiedJournal).
inline void RecordJournalFilesAnew(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray text = f.readAll();
    f.close();
    if (!text.startsWith("KVSET 3 "))
        return;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(IdentifiedJournal(path.left(slash), text));
}

} // namespace kv::test
