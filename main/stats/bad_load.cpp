/*
 * Applies the calculation's printable-load test to the statistics and words the message about a
 * load that fails it.
 */
#include "main/stats/bad_load.h"

namespace kv {

bool IsUsableLoad(double value)
{
    return IsPrintableLoad(value);
}

QString BadLoadText(const BadLoad &bad)
{
    // Name and load go in through one two-argument arg(), so a "%3" inside the name is not
    // replaced.
    return QStringLiteral("... Chamber Νο %1 < %2 > : its %3 is not a valid Number ...\r"
                          "... Please calculate this Chamber again ...")
        .arg(bad.chamber)
        .arg(bad.name.trimmed(), bad.load);
}

} // namespace kv
