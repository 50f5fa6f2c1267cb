#pragma once

namespace kv::test {

// A time bound of a test that checks speed. A sanitizer build runs several
// times slower than the build the bound was set for, so there it is wider.
constexpr int TimeLimitMs(int ms)
{
#if defined(__SANITIZE_ADDRESS__)
    return ms * 10;
#else
    return ms;
#endif
}

} // namespace kv::test
