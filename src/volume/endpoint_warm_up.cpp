#include "volume/endpoint_warm_up.h"

#include "platform/com_apartment.h"
#include "volume/endpoint.h"

namespace tavimo {

namespace {

// Uses only its own locals: given up on, it may run on after its owner and the window are gone.
DWORD WINAPI WarmUp(void*) {
    // Its own apartment: the worker shares no COM object with the window's thread. Without COM the
    // read fails harmlessly, and the window's own reading pays in full.
    const ComApartment com(COINIT_MULTITHREADED);
    BOOL muted = FALSE;
    EndpointMute(false, muted); // reads only; the result is the window's to get
    return 0;
}

} // namespace

void EndpointWarmUp::Start() {
    if (!thread_) {
        thread_.reset(::CreateThread(nullptr, 0, &WarmUp, nullptr, 0, nullptr));
    }
}

void EndpointWarmUp::Wait(DWORD milliseconds) {
    if (!thread_) {
        return;
    }
    if (::WaitForSingleObject(thread_.get(), milliseconds) != WAIT_OBJECT_0) {
        gaveUp_ = true; // the handle stays, to see later whether the worker has ended
        return;
    }
    thread_.reset();
}

bool EndpointWarmUp::GaveUp() const {
    if (gaveUp_ && thread_ && ::WaitForSingleObject(thread_.get(), 0) == WAIT_OBJECT_0) {
        gaveUp_ = false;
        thread_.reset();
    }
    return gaveUp_;
}

} // namespace tavimo
