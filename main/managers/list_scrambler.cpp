/*
 * Hides short byte strings by adding a key-driven stream of numbers to them modulo 256, and
 * recovers them by subtracting the same stream. The key is folded into a seed, and that seed
 * starts a new stream at each call. Both directions share one loop and differ only in its sign.
 */
#include "main/managers/list_scrambler.h"

namespace kv {

namespace {

constexpr int kStepA = 3;
constexpr int kModA = 11;
constexpr int kStepB = 7;
constexpr int kModB = 23;
constexpr uint32_t kResetState = 0x2545F491u;

// The generator after its reset and seeding; the state depends on the seed
// alone.
class Stream
{
public:
    explicit Stream(int32_t seed) : m_state(kResetState ^ static_cast<uint32_t>(seed)) {}
    // The integer part of 256 x a uniform draw from [0, 1).
    int next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<int>(m_state >> 24);
    }

private:
    uint32_t m_state;
};

void Scramble(const QByteArray &key, const QByteArray &text, QByteArray &result, int sign)
{
    Stream stream(KeyToSeed(key));
    QByteArray out(text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int c = static_cast<unsigned char>(text[i]);
        const int r = stream.next();
        // The added 256 keeps the sum positive when r is subtracted, so % cannot give a negative.
        // With r = 200, 65 becomes 521 % 256 = 9, and 9 comes back as 65.
        out[i] = static_cast<char>((c + 256 + sign * r) % 256);
    }
    // Assigned last, so result may be the same array as text.
    result = out;
}

} // namespace

int32_t KeyToSeed(const QByteArray &key)
{
    uint32_t h = 0;
    int a = 0;
    int b = 0;
    for (const char ch : key) {
        a = (a + kStepA) % kModA;
        b = (b + kStepB) % kModB;
        const uint32_t c = static_cast<unsigned char>(ch);
        // The shifts stay below 11 and 23, so a byte fits in 32 bits at either one. A first byte
        // of 65 is shifted by 3 and by 7: 520 ^ 8320 = 8840.
        h ^= (c << a) ^ (c << b);
    }
    return static_cast<int32_t>(h);
}

void EncryptCL(const QByteArray &key, const QByteArray &text, QByteArray &result)
{
    Scramble(key, text, result, +1);
}

void DecryptCL(const QByteArray &key, const QByteArray &text, QByteArray &result)
{
    Scramble(key, text, result, -1);
}

void EncryptClientText(const QByteArray &text, QByteArray &result, const QByteArray &listKey)
{
    EncryptCL(listKey, text, result);
}

void DecryptClientText(const QByteArray &text, QByteArray &result, const QByteArray &listKey)
{
    DecryptCL(listKey, text, result);
}

} // namespace kv
