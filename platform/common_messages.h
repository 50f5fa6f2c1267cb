#pragma once

#include <cstdint>

namespace kv {

// Kind 1: two beeps and the message that Excel is not installed; any other
// kind: the beeps only.
void ExcelNotInstalledMessage(int16_t &kind);

} // namespace kv
