#pragma once

namespace kv {

// The change check of a calculation compares every new heat gain, rounded
// to a Single, with the old gain as the text file "RESPINAX.TMP" gives it
// back: written with 15 significant digits, read as a Single.

// That value, the long way: through the text.
float OldGainThroughText(double gain);

// The same value, taken from `gain` directly wherever the 15 digits cannot
// move it across a Single's rounding point (almost always), else through
// the text.
float OldGainAsStored(double gain);

} // namespace kv
