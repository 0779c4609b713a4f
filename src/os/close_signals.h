// SIGTERM and SIGINT (a logout, Ctrl+C) as a close request: the signal is noted and the main
// loop ends the game in its normal order. A second signal, once the first was caught, ends the
// process at once.
#pragma once

namespace os {

void CatchCloseSignals();    // from now on the two signals are noted
void ReleaseCloseSignals();  // the handlers from before CatchCloseSignals again
bool TakeCloseSignal();      // true once for a signal noted since the last call

}  // namespace os
