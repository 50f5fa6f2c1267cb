#pragma once

#include <functional>

namespace kv {

class FrmData;

// Reads the lists and the defaults again (`reload`: the catalogue lists
// filled, a new chamber started) while the chamber being typed keeps what
// the user put in it: every box, list choice, product and kind of use that
// differs from the chamber as it started gets its value back, and only the
// untouched ones take the new defaults. A list entry no longer in its
// catalogue is chosen no more: its list shows the name greyed, its tooltip
// and one message say that it is gone from the catalogue.
void ReloadKeepingTyped(FrmData &form, const std::function<void()> &reload);

} // namespace kv
