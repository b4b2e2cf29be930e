#pragma once

namespace kinemor {

class MainWindow;

// For measuring start-up (scripts/measure-launch): with KINEMOR_LAUNCH_PROBE=1 in the
// environment the editor shows both figures ("Two - offset", as if chosen at once) and, when the
// first frame with both figures dressed has been presented, prints one line to standard output:
//   first-frame <milliseconds since main() began>
// The editor then goes on running. Without the variable this does nothing.
void armLaunchProbe(MainWindow& window, long long startedAtMilliseconds);

}  // namespace kinemor
