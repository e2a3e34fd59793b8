// The binding of the playback library, as far as the document and the application use it so far.
#pragma once

#include "model/sound/TuneRecords.h"

/// The playback library binding owned by the application. Every entry that the library does not
/// provide answers -1; until the library is loaded (the loader comes with playback) that is every
/// entry, so callers fall back to their defaults.
class Brvtune {
public:
    bool IsLoaded() const { return loaded_; }

    /// Asks the library for its current settings of a port (-1 the default port) into the request.
    /// Returns the library's answer, -1 when the library is not loaded or fails; the request then
    /// keeps what it held.
    int GetTuneRequest(int port, TuneRequest& request) const;

private:
    bool loaded_ = false;
};
