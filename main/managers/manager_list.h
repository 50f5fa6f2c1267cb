#pragma once

#include "common/file_io.h"
#include "common/record_file.h"
#include "main/managers/manager_record.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace kv {

// "CLIENTS.VLT" of the program folder. The program keeps the file but never
// creates it: without it there is no list and the guarded actions do nothing.
QString ClientsListPath();

// The list as the file holds it.
struct ManagerList
{
    QStringList names;        // records 1..n, unscrambled and trimmed
    QByteArray passwordField; // record 1's; the open field for a file of no records
};

// "CLIENTS.VLT" is read within the bound of its kind: its records are
// numbered with a 2-byte Integer.
static_assert(ReadBound(ReadKind::ManagerList) ==
              RecordFileMaximum(kMaxRecords, manager_record::Length));

// Missing when there is no file, Unreadable when it cannot be read (a folder,
// a pipe), Damaged when it is larger than the bound of its kind or its password
// asks for more than kMostHashRounds.
Result<ManagerList> ReadManagerList(const QString &path, const QByteArray &listKey);

// Replaces the file whole with records 1..n for `names` (record i: number i,
// the i-th name trimmed, `passwordField`). On failure the file is as it was.
IoStatus WriteManagerList(const QString &path, const QStringList &names,
                          const QByteArray &passwordField, const QByteArray &listKey);

// When `typed` is the list's password in one of the older forms (the older
// program's text, the hash of the code page text), every record gets the
// current hash of it instead. Nothing to do (ok) otherwise.
IoStatus UpgradeListPassword(const QString &path, const QString &typed, const QByteArray &listKey);

// The list password guard of the actions that open the list or reveal a
// hidden option: without the file nothing happens and nothing is told; a
// list without a password lets the action go on without a question; else
// `askPassword` is called (it gives the text typed, empty when the dialog was
// closed without OK), record 1 is read again and the action goes on when the
// text is its password. The typed text is wiped after the check.
struct GuardOutcome
{
    bool passed = false;
    IoStatus status; // an error reading the list, or rewriting an older password
};
GuardOutcome GuardWithListPassword(const QString &path, const QByteArray &listKey,
                                   const std::function<QString()> &askPassword);

} // namespace kv
