#pragma once

#include <QByteArray>

#include <cstdint>

namespace kv {

// The keyed byte scrambler of the project-manager list. It hides the names
// from a casual look at the file and nothing more: the key ships with the
// program. It stays because lists written by the older program must read.
//
// Fold and generator (fixed: lists written with other values do not read):
// the counters step by 3 modulo 11 and by 7 modulo 23; the generator is a
// 32-bit linear congruential one (1664525, 1013904223) whose reset state is
// 0x2545F491, seeded by XOR with the fold; each draw is its top 8 bits.

// The fold of a key text into a seed; 0 for an empty key.
int32_t KeyToSeed(const QByteArray &key);

// result := text scrambled with key, byte by byte; the stream restarts at
// every call, so a field must be scrambled and unscrambled whole.
void EncryptCL(const QByteArray &key, const QByteArray &text, QByteArray &result);
void DecryptCL(const QByteArray &key, const QByteArray &text, QByteArray &result);

// The same with the list key (the ListKey setting, which the forms hand in).
void EncryptClientText(const QByteArray &text, QByteArray &result, const QByteArray &listKey);
void DecryptClientText(const QByteArray &text, QByteArray &result, const QByteArray &listKey);

} // namespace kv
