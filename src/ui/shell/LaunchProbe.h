#pragma once

namespace kinemor {

class MainWindow;

// For measuring start-up (scripts/measure-launch): with KINEMOR_LAUNCH_PROBE=1 in the
// environment the editor shows both figures ("Two - offset", as if chosen at once) and, when the
// first frame with both figures dressed has been presented, prints one line to standard output:
//   first-frame <milliseconds since main() began>
// The editor then goes on running. With KINEMOR_PLAYBACK_PROBE=<skill file> (scripts/
// measure-playback) it also loads that skill through the Animation menu after the first frame,
// answering the file dialog, and prints "playing" once the first figure plays it. Without
// either variable this does nothing.
void armLaunchProbe(MainWindow& window, long long startedAtMilliseconds);

}  // namespace kinemor
