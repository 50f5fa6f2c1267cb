#pragma once

namespace kv {

// Placeholder until the record layout lands.
struct ChamberRecord
{
};

} // namespace kv
