/*
 * Reads and writes the list of names as a run of fixed-length records, and lets a guarded action
 * through only after the list's password check. The password has no place of its own: a write puts
 * the same field in every record and a read takes it from the first. The guard reads the file,
 * asks, and reads it again. A right password in an older form then leads to a rewrite of the whole
 * file with a new hash.
 */
#include "main/managers/manager_list.h"

#include "common/program_folder.h"
#include "main/managers/list_password.h"
#include "main/managers/manager_record.h"

#include <QDir>

namespace kv {

QString ClientsListPath()
{
    return ProgramFile(QStringLiteral("CLIENTS.VLT"));
}

Result<ManagerList> ReadManagerList(const QString &path, const QByteArray &listKey)
{
    using R = Result<ManagerList>;
    const Result<QByteArray> bytes = ReadFileBytesAtMost(path, ReadKind::ManagerList);
    if (!bytes)
        return R::Fail(bytes.status);
    ManagerList list;
    // Whole records only: 250 bytes give 2 records, and the last 50 bytes are not read.
    const qsizetype n = bytes->size() / manager_record::Length;
    for (qsizetype i = 0; i < n; ++i) {
        const ManagerRecord r = DecodeManagerRecord(
            bytes->mid(i * manager_record::Length, manager_record::Length), listKey);
        if (i == 0)
            list.passwordField = r.Password;
        list.names.append(r.Name);
    }
    if (n == 0)
        list.passwordField = OpenListPasswordField(listKey);
    // Checked here so that no caller starts a hash this long. The limit is 61440 rounds: a rounds
    // byte of 60 is accepted, and 61, asking for 62464, is refused.
    if (const int rounds = HashRoundsOf(list.passwordField, listKey); rounds > kMostHashRounds)
        return R::Fail(IoError::Damaged,
                       QStringLiteral("%1 is damaged: its password asks for %2 rounds of the "
                                      "hash, more than the %3 a list is given")
                           .arg(QDir::toNativeSeparators(path))
                           .arg(rounds)
                           .arg(kMostHashRounds));
    return R::Of(std::move(list));
}

IoStatus WriteManagerList(const QString &path, const QStringList &names,
                          const QByteArray &passwordField, const QByteArray &listKey)
{
    // No names give a file of no bytes, which reads back as a list without a password.
    QByteArray bytes;
    bytes.reserve(names.size() * manager_record::Length);
    for (qsizetype i = 0; i < names.size(); ++i) {
        ManagerRecord r;
        r.RecordNo = static_cast<int16_t>(i + 1);
        r.Name = names[i].trimmed();
        r.Password = passwordField;
        bytes.append(EncodeManagerRecord(r, listKey));
    }
    return ReplaceKeptFile(path, bytes);
}

IoStatus UpgradeListPassword(const QString &path, const QString &typed, const QByteArray &listKey)
{
    const Result<ManagerList> list = ReadManagerList(path, listKey);
    if (!list)
        return list.status;
    // A wrong text is not an error here: the file stays untouched and the status is ok.
    if (!ListPasswordIsOlderForm(list->passwordField, listKey) ||
        !ListPasswordMatches(list->passwordField, typed, listKey))
        return {};
    return WriteManagerList(path, list->names, HashedPasswordField(typed, listKey), listKey);
}

GuardOutcome GuardWithListPassword(const QString &path, const QByteArray &listKey,
                                   const std::function<QString()> &askPassword)
{
    Result<ManagerList> before = ReadManagerList(path, listKey);
    if (!before) {
        if (before.error() == IoError::Missing)
            return {};
        return {false, before.status};
    }
    if (ListLockOf(before->passwordField, listKey) == ListLock::None)
        return {true, {}};

    // With no function to call, the text is empty, as for a closed dialog.
    QString typed = askPassword ? askPassword() : QString();
    // The list as it is now, not as it was before the question.
    const Result<ManagerList> now = ReadManagerList(path, listKey);
    GuardOutcome out;
    if (!now) {
        if (now.error() != IoError::Missing)
            out.status = now.status;
    } else if (ListPasswordMatches(now->passwordField, typed, listKey)) {
        // Set before the rewrite: the right password opens the list even when storing its new hash
        // fails, and status then carries that error.
        out.passed = true;
        if (ListPasswordIsOlderForm(now->passwordField, listKey))
            out.status = UpgradeListPassword(path, typed, listKey);
    }
    // Must stay after the match and the upgrade, which both need the text. The earlier returns
    // leave before anything is typed.
    WipeText(typed);
    return out;
}

} // namespace kv
