// The ALSA functions the MIDI input calls, bound from the system's library when a sequencer is first opened.
#pragma once

#include <alsa/asoundlib.h>

#include <string>

namespace brvtune {

/// The ALSA library is only needed for MIDI input, which the program opens once its main window shows: it
/// is loaded then, not when the program loads the playback library at its start.
struct AlsaCalls {
    decltype(&::snd_lib_error_set_handler) lib_error_set_handler = nullptr;
    decltype(&::snd_strerror) strerror = nullptr;
    decltype(&::snd_seq_open) seq_open = nullptr;
    decltype(&::snd_seq_close) seq_close = nullptr;
    decltype(&::snd_seq_client_id) seq_client_id = nullptr;
    decltype(&::snd_seq_set_client_name) seq_set_client_name = nullptr;
    decltype(&::snd_seq_create_simple_port) seq_create_simple_port = nullptr;
    decltype(&::snd_seq_connect_from) seq_connect_from = nullptr;
    decltype(&::snd_seq_poll_descriptors_count) seq_poll_descriptors_count = nullptr;
    decltype(&::snd_seq_poll_descriptors) seq_poll_descriptors = nullptr;
    decltype(&::snd_seq_event_input) seq_event_input = nullptr;
    decltype(&::snd_seq_client_info_malloc) seq_client_info_malloc = nullptr;
    decltype(&::snd_seq_client_info_free) seq_client_info_free = nullptr;
    decltype(&::snd_seq_client_info_set_client) seq_client_info_set_client = nullptr;
    decltype(&::snd_seq_client_info_get_client) seq_client_info_get_client = nullptr;
    decltype(&::snd_seq_client_info_get_name) seq_client_info_get_name = nullptr;
    decltype(&::snd_seq_query_next_client) seq_query_next_client = nullptr;
    decltype(&::snd_seq_port_info_malloc) seq_port_info_malloc = nullptr;
    decltype(&::snd_seq_port_info_free) seq_port_info_free = nullptr;
    decltype(&::snd_seq_port_info_set_client) seq_port_info_set_client = nullptr;
    decltype(&::snd_seq_port_info_set_port) seq_port_info_set_port = nullptr;
    decltype(&::snd_seq_port_info_get_capability) seq_port_info_get_capability = nullptr;
    decltype(&::snd_seq_port_info_get_name) seq_port_info_get_name = nullptr;
    decltype(&::snd_seq_port_info_get_port) seq_port_info_get_port = nullptr;
    decltype(&::snd_seq_query_next_port) seq_query_next_port = nullptr;
};

/// The bound functions, loading the library on the first call (thread-safe; later calls only look). Null
/// when it cannot be loaded or lacks a function; `error` (when given) then says why.
const AlsaCalls* LoadAlsa(std::string* error = nullptr);

} // namespace brvtune
