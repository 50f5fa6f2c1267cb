#pragma once

#include "common/file_io.h"
#include "common/record_file.h"
#include "main/records/working_files.h"

#include <QString>

namespace kv {

// Writes record n of a working file, or says why it cannot (the file named);
// a gap before n gets the file's gap records.
template <typename Rec>
IoStatus WriteRecordOf(const TypedRecordFile<Rec> &file, int n, const Rec &rec)
{
    return file.records().writeRecord(n, file.encode(rec));
}

// The `why` of a record that could not be written: its number and the file
// the write's `status` names, and the reason it gives (a link in the file's
// place, a folder, ...).
QString RecordNotWrittenText(int record, const IoStatus &status);

// Tells that something (`what`, a banner's words) was not written: `why`
// names the file and the reason; then what stays (`kept`) and, with `again`,
// how it is stored again. When the write failed (`status`) for what stands
// in the file's place, which makes every write fail (a link, which is never
// written through, a file with a second name, a folder), the last line says
// what to do with it first.
void TellWriteFailed(const QString &what, const QString &why, const IoStatus &status,
                     const QString &kept, const QString &again = QString());

// The same for a dialog that stays open with its values when OK could not
// store them: record `record` of the file `status` names, and why.
void TellDialogWriteFailed(const QString &what, int record, const IoStatus &status);

} // namespace kv
