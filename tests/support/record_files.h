#pragma once

// The records of a working file as a test looks at them.

#include "main/records/working_files.h"

#include <gtest/gtest.h>

namespace kv::test {

// Every record of `file`; a file that cannot be read fails the test (and
// gives none), a missing one has none.
template <typename Rec> QList<Rec> RecordsOf(const TypedRecordFile<Rec> &file)
{
    const Result<QList<Rec>> all = file.readRecords();
    if (!all && all.error() != IoError::Missing)
        ADD_FAILURE() << all.message().toStdString();
    return all ? *all : QList<Rec>();
}

} // namespace kv::test
