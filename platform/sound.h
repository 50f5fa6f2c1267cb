#pragma once

#include <QString>

#include <functional>

namespace kv {

class SoundModulePlayer;

// The click sound "echo.wav" of the program folder. Opened once at start-up,
// which only finds the file: the sound and the audio server's client are
// loaded when it is first made ready or played. Silent without an audio
// device, the file or the sound module, and when the file is no plain file
// or larger than any click sound (false: not opened).
bool OpenAlertSound();
// Loads the sound module and has the sound made ready in a thread of its
// own (the audio server's client, the sample read), if not done yet, so
// that a play only posts its start there (the main program does it while
// idle after its start). Returns at once: nothing here or in a play waits
// for the audio server.
void PrepareAlertSound();
// Releases the click sound (done at quit by itself; tests call it before
// teardown). Waits at most 2 s for the sound's thread: one that the audio
// server still holds is left to end by itself, and deletes the sound there.
void CloseAlertSound();
// Starts the click and returns at once, made ready first if it is not (the
// module loaded; the rest in the sound's thread).
// Callers test SoundsOn first.
void PlayAlertSound();
// Test hook: counts the plays (the sound itself may be silent).
int AlertSoundPlayCount();
// Test hooks: the sound's player made by `make` (in the sound's thread, as
// the module's is) in place of the sound module's, an empty one restoring
// the module; the longest wait of a release for the sound's thread, in
// milliseconds, in place of 2 s (a negative value restores it). The maker
// counts from the next sound made ready.
using SoundPlayerMaker = std::function<SoundModulePlayer *(const QString &path)>;
void SetSoundPlayerMaker(SoundPlayerMaker make);
void SetSoundEndWait(int milliseconds);

// Two system beeps (warnings); Beeps(n) for the four of a missing-data request.
void DoubleBeep();
void Beeps(int count);

} // namespace kv
