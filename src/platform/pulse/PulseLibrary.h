#pragma once

#include "platform/LoadedLibrary.h"

#include <pulse/context.h>
#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

namespace plat::pulse {

#define VELMORACLE_PULSE_FUNCTIONS(F)                                                                      \
    F(threaded_mainloop_new) F(threaded_mainloop_start) F(threaded_mainloop_stop) F(threaded_mainloop_free) \
    F(threaded_mainloop_lock) F(threaded_mainloop_unlock) F(threaded_mainloop_get_api)                      \
    F(context_new) F(context_connect) F(context_disconnect) F(context_unref) F(context_get_state)            \
    F(context_set_state_callback)                                                                           \
    F(stream_new) F(stream_connect_playback) F(stream_disconnect) F(stream_unref) F(stream_get_state)       \
    F(stream_write) F(stream_drain) F(stream_set_state_callback) F(stream_set_write_callback)               \
    F(operation_cancel) F(operation_unref) F(usec_to_bytes)

// The sound library's functions, looked up at run time: loading it and the dozen codec
// libraries it needs is a good part of a start-up, and the window can open without it.
#define VELMORACLE_PULSE_MEMBER(name) decltype(&::pa_##name) name = nullptr;
VELMORACLE_LIBRARY_TABLE(PulseLibrary, VELMORACLE_PULSE_FUNCTIONS, VELMORACLE_PULSE_MEMBER)
#undef VELMORACLE_PULSE_MEMBER

}  // namespace plat::pulse
