#pragma once

#include <QString>

namespace kv {

// The click sound "echo.wav" of the program folder. Opened once at start-up;
// silent without an audio device or the file.
bool OpenAlertSound();
// Releases the click sound (done at quit by itself; tests call it before teardown).
void CloseAlertSound();
// Starts the click and returns at once. Callers test SoundsOn first.
void PlayAlertSound();
// Test hook: counts the plays (the sound itself may be silent).
int AlertSoundPlayCount();

// Two system beeps (warnings); Beeps(n) for the four of a missing-data request.
void DoubleBeep();
void Beeps(int count);

} // namespace kv
