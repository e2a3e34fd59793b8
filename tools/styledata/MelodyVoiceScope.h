// The application's melody voice set for a stretch of the data build.
#pragma once

#include "model/app/CVarnelApp.h"

#include <cstdint>

/// Sets the application's melody voice for the object's life and puts the old one back afterwards;
/// does nothing without an application object.
class MelodyVoiceScope {
public:
    explicit MelodyVoiceScope(int voice) : app_(GetVarnelApp()) {
        if (app_ != nullptr) {
            old_ = app_->GetMelodyVoice();
            app_->SetMelodyVoice(static_cast<std::uint8_t>(voice));
        }
    }
    ~MelodyVoiceScope() {
        if (app_ != nullptr) {
            app_->SetMelodyVoice(old_);
        }
    }
    MelodyVoiceScope(const MelodyVoiceScope&) = delete;
    MelodyVoiceScope& operator=(const MelodyVoiceScope&) = delete;

private:
    CVarnelApp* app_;
    std::uint8_t old_ = 0;
};
