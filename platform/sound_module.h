#pragma once

#include <QString>

namespace kv {

// The click sound as the sound module makes it. The module, and Qt
// Multimedia with the audio server's client it brings, is loaded only when a
// sound is first made ready (platform/sound.cpp), never at a program's start.
// A player is made, played and deleted in the sound's own thread, which runs
// an event loop: each of these may wait for the audio server, and nothing
// the program's thread calls does.
class SoundModulePlayer
{
public:
    virtual ~SoundModulePlayer() = default;
    // The sound could not be loaded (a bad file, no audio backend); known
    // once it has tried. Asked from any thread.
    virtual bool failed() const = 0;
    // Starts the sound; one still loading plays once loaded.
    virtual void play() = 0;
};

// The module's one entry point: the sound of the .wav file at `path`, or
// nullptr. Called in the sound's thread, with a Qt application running.
using MakeSoundModulePlayer = SoundModulePlayer *(*)(const QString &path);

// The module's file name and the name of its entry point.
inline constexpr char kSoundModuleFile[] = "libkv_sound.so";
inline constexpr char kSoundModuleEntry[] = "kvMakeSoundPlayer";

} // namespace kv
