#pragma once

#include <QString>

namespace kv::test {

// Makes a FIFO at `path` (mode 0600) for a test of what stands in a file's
// place, with a writer that meets every open of it for reading and goes at
// once: a read that opens it, as no read of ours should, finds it empty and
// ends, and so fails its test at once instead of waiting for ever in the
// test's own process (or in a tool the test runs). No read of ours opens
// it, and the writer waits until the test ends, when it is stopped. False
// when the FIFO cannot be made.
bool MakeFifo(const QString &path);

// Stops the writers of the FIFOs made so far (at the end of each test).
void StopFifoWriters();

} // namespace kv::test
