// The ALSA functions the MIDI input calls, bound from the system's library when a sequencer is first opened.
#include "brvtune/AlsaCalls.h"

#include "brvtune/SystemLibrary.h"

namespace brvtune {

namespace {

// One table serves the whole process: BindAll fills it and LoadAlsa hands out its address, so
// callers share it and free nothing. Every pointer starts null, and a run that misses some
// functions can leave the table partly filled, so it is reached only through LoadAlsa's answer.
AlsaCalls g_calls;

/// Binds every function; the names of the missing ones otherwise.
std::string BindAll(void* library) {
    AlsaCalls& calls = g_calls;
    std::string missing;
    // All calls pass the same string and none ends the run, so one pass covers the whole table
    // even when an early name is absent. The compiler cannot check a quoted name against its
    // field; a new entry needs the field in AlsaCalls and the exact exported name here.
    BindCall(library, "snd_lib_error_set_handler", calls.lib_error_set_handler, missing);
    BindCall(library, "snd_strerror", calls.strerror, missing);
    BindCall(library, "snd_seq_open", calls.seq_open, missing);
    BindCall(library, "snd_seq_close", calls.seq_close, missing);
    BindCall(library, "snd_seq_client_id", calls.seq_client_id, missing);
    BindCall(library, "snd_seq_set_client_name", calls.seq_set_client_name, missing);
    BindCall(library, "snd_seq_create_simple_port", calls.seq_create_simple_port, missing);
    BindCall(library, "snd_seq_connect_from", calls.seq_connect_from, missing);
    BindCall(library, "snd_seq_poll_descriptors_count", calls.seq_poll_descriptors_count, missing);
    BindCall(library, "snd_seq_poll_descriptors", calls.seq_poll_descriptors, missing);
    BindCall(library, "snd_seq_event_input", calls.seq_event_input, missing);
    BindCall(library, "snd_seq_client_info_malloc", calls.seq_client_info_malloc, missing);
    BindCall(library, "snd_seq_client_info_free", calls.seq_client_info_free, missing);
    BindCall(library, "snd_seq_client_info_set_client", calls.seq_client_info_set_client, missing);
    BindCall(library, "snd_seq_client_info_get_client", calls.seq_client_info_get_client, missing);
    BindCall(library, "snd_seq_client_info_get_name", calls.seq_client_info_get_name, missing);
    BindCall(library, "snd_seq_query_next_client", calls.seq_query_next_client, missing);
    BindCall(library, "snd_seq_port_info_malloc", calls.seq_port_info_malloc, missing);
    BindCall(library, "snd_seq_port_info_free", calls.seq_port_info_free, missing);
    BindCall(library, "snd_seq_port_info_set_client", calls.seq_port_info_set_client, missing);
    BindCall(library, "snd_seq_port_info_set_port", calls.seq_port_info_set_port, missing);
    BindCall(library, "snd_seq_port_info_get_capability", calls.seq_port_info_get_capability, missing);
    BindCall(library, "snd_seq_port_info_get_name", calls.seq_port_info_get_name, missing);
    BindCall(library, "snd_seq_port_info_get_port", calls.seq_port_info_get_port, missing);
    BindCall(library, "snd_seq_query_next_port", calls.seq_query_next_port, missing);
    return missing;
}

} // namespace

const AlsaCalls* LoadAlsa(std::string* error) {
    // Being a local static, the library object is built once, on the first call, even when several
    // threads arrive together.
    static SystemLibrary library(BRVTUNE_ALSA_SONAME, &BindAll);
    // A failed load answers null instead of the table, so callers never get one with gaps.
    return library.Load(error) ? &g_calls : nullptr;
}

} // namespace brvtune
