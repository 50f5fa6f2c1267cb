#pragma once

#include <QString>

namespace kv {

// The click sound as the sound module makes it. The module, and Qt
// Multimedia with the audio server's client it brings, is loaded only when a
// sound is first made ready (platform/sound.cpp), never at a program's start.
// The sound is made and played in a thread of the module's own: nothing the
// caller's thread calls waits for the audio server.
class SoundModulePlayer
{
public:
    virtual ~SoundModulePlayer() = default;
    // The sound could not be loaded (a bad file, no audio backend); known
    // once its thread has tried.
    virtual bool failed() const = 0;
    // Posts the sound's start and returns at once; one still loading plays
    // once loaded.
    virtual void play() = 0;
};

// The module's one entry point: the sound of the .wav file at `path`, or
// nullptr. Called only with a Qt application running.
using MakeSoundModulePlayer = SoundModulePlayer *(*)(const QString &path);

// The module's file name and the name of its entry point.
inline constexpr char kSoundModuleFile[] = "libkv_sound.so";
inline constexpr char kSoundModuleEntry[] = "kvMakeSoundPlayer";

} // namespace kv
