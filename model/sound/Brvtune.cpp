// Playback-library entries that answer without a library.
#include "model/sound/Brvtune.h"

int Brvtune::GetTuneRequest(int port, TuneRequest& request) const {
    (void)port;
    request.PointAtBlock();
    if (!loaded_) {
        return -1;
    }
    return -1;
}
