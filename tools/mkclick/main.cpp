// Writes a short click (a decaying 2 kHz burst, 16-bit mono PCM WAV):
//   kv-mkclick echo.wav
#include "common/file_io.h"

#include <QByteArray>

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

void PutU32(QByteArray &b, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.append(static_cast<char>((v >> (8 * i)) & 0xff));
}

void PutU16(QByteArray &b, uint16_t v)
{
    b.append(static_cast<char>(v & 0xff));
    b.append(static_cast<char>(v >> 8));
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kv-mkclick OUT.wav\n");
        return 2;
    }
    constexpr int kRate = 22050;
    constexpr int kSamples = kRate * 40 / 1000; // 40 ms
    constexpr double kPi = 3.14159265358979323846;

    QByteArray pcm;
    for (int i = 0; i < kSamples; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Fast attack, exponential decay: heard as a soft tick.
        const double attack = std::min(1.0, i / 20.0);
        const double env = attack * std::exp(-t * 120.0);
        const double s =
            env * (0.7 * std::sin(2 * kPi * 2000 * t) + 0.3 * std::sin(2 * kPi * 3100 * t));
        PutU16(pcm, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 20000))));
    }

    QByteArray wav("RIFF");
    PutU32(wav, static_cast<uint32_t>(36 + pcm.size()));
    wav.append("WAVEfmt ");
    PutU32(wav, 16);
    PutU16(wav, 1); // PCM
    PutU16(wav, 1); // mono
    PutU32(wav, kRate);
    PutU32(wav, kRate * 2);
    PutU16(wav, 2);
    PutU16(wav, 16);
    wav.append("data");
    PutU32(wav, static_cast<uint32_t>(pcm.size()));
    wav.append(pcm);

    // Replaced whole or not at all, never written through a link in its
    // place: the click of the program folder is a file the programs keep.
    if (const kv::IoStatus written = kv::ReplaceKeptFile(QString::fromLocal8Bit(argv[1]), wav);
        !written) {
        std::fprintf(stderr, "kv-mkclick: %s\n", qPrintable(written.message));
        return 1;
    }
    return 0;
}
