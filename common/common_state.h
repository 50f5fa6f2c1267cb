#pragma once

#include <cstdint>

namespace kv {

// Program-wide values that the common library shares with every program.
struct CommonState
{
    int16_t DecimalSign = '.';   // character code of the locale's decimal sign
    int16_t ThousandsSign = ','; // character code of the locale's group sign
    int16_t SavedDecimalSign = '.';
    int16_t SavedThousandsSign = ',';
    int16_t AbortFlag = 0; // the one shared status code of checks
    // True between SetPointDecimalSign and RestoreDecimalSign: the Saved*
    // signs are then the locale's own.
    bool PointSignsForced = false;
};

CommonState &Common();
void ResetCommon();

} // namespace kv
