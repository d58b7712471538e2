#pragma once
// The sound system's first use is the slowest part of opening the window: the first endpoint opened in
// a process loads the audio driver and connects it to the sound service. EndpointWarmUp does that on a
// worker thread while the window is being built, so that the window's first reading of the master level
// finds it ready. It touches no window and changes nothing; the window still reads the level itself.

#include "platform/unique_handle.h"

#include <windows.h>

namespace tavimo {

// How long the window waits for the warm-up: a sound service that does not answer must not keep the
// window from appearing.
inline constexpr DWORD kWarmUpWaitMilliseconds = 2000;

// Destroying it never waits: the worker uses nothing of this object, so it may outlive it, and the
// process ends without waiting for it.
class EndpointWarmUp {
  public:
    EndpointWarmUp() = default;
    EndpointWarmUp(const EndpointWarmUp&) = delete;
    EndpointWarmUp& operator=(const EndpointWarmUp&) = delete;

    // Starts the worker; without a thread (none could be made) the first reading simply pays in full.
    void Start();
    // Waits at most `milliseconds` for the worker. Past the bound the worker is given up (it ends by
    // itself, if ever), and GaveUp() is true until it has.
    void Wait(DWORD milliseconds = kWarmUpWaitMilliseconds);
    // The sound service has not answered the warm-up yet, though the window stopped waiting: anything
    // else asked of it may hang as well. Once the worker has ended after all, the service answers, and
    // this is false from then on. Never waits.
    bool GaveUp() const;

  private:
    // Asking whether a given-up worker has ended since is a question, not a change of the object.
    mutable unique_handle thread_;
    mutable bool gaveUp_ = false;
};

} // namespace tavimo
