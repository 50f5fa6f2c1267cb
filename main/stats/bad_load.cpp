#include "main/stats/bad_load.h"

#include <cmath>
#include <limits>

namespace kv {

bool IsUsableLoad(double value)
{
    return std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max();
}

QString BadLoadText(const BadLoad &bad)
{
    return QStringLiteral("... Chamber Νο %1 < %2 > : its %3 is not a valid Number ...\r"
                          "... Please calculate this Chamber again ...")
        .arg(bad.chamber)
        .arg(bad.name.trimmed(), bad.load);
}

} // namespace kv
