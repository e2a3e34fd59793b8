// The voices a notation file offers the score, and where they go when nobody chooses.
#include "exchange/notation/SourceVoices.h"

#include "exchange/notation/NotationObjects.h"
#include "exchange/notation/VoiceMappingProvider.h"
#include "model/xml/XMLNode.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace {

constexpr int kScoreVoices = 4;

/// The `name` elements inside the `group` child of `parent`, at most `most` of them.
std::vector<const XMLNode*> ChildrenOf(const XMLNode& parent, const char* group, const char* name, int most) {
    const XMLNode* holder = parent.FindChild(group);
    std::vector<const XMLNode*> found =
        holder != nullptr ? holder->FindChildren(name) : std::vector<const XMLNode*>();
    if (found.size() > static_cast<std::size_t>(most)) {
        found.resize(static_cast<std::size_t>(most));
    }
    return found;
}

std::vector<const XMLNode*> StavesOf(const XMLNode& system) {
    return ChildrenOf(system, "staves", "staff", kMaxMappedStaves);
}

std::vector<const XMLNode*> VoicesOf(const XMLNode& staff) {
    return ChildrenOf(staff, "voices", "voice", kMaxVoicesPerStaff);
}

/// The most heads a chord of the voice holds, at least `most` and at most kMaxVoicesPerStaff; `sounds`
/// is set when a chord holds a head.
int MostNotes(const XMLNode& voice, int most, bool& sounds) {
    const XMLNode* noteObjects = voice.FindChild("noteObjects");
    if (noteObjects == nullptr) {
        return most;
    }
    for (int c = 0; c < noteObjects->GetChildCount() && most < kMaxVoicesPerStaff; ++c) {
        const XMLNode* element = noteObjects->GetChild(c)->AsElement();
        const int count = element != nullptr ? NotationHeadCount(*element) : 0;
        sounds = sounds || count > 0;
        most = std::max(most, std::min(count, kMaxVoicesPerStaff));
    }
    return most;
}

/// The clef the voice's note objects name first, or `otherwise`.
bool IsBassClef(const XMLNode& voice, bool otherwise) {
    const XMLNode* noteObjects = voice.FindChild("noteObjects");
    const XMLNode* clef = noteObjects != nullptr ? noteObjects->FindChild("clefSign") : nullptr;
    return clef != nullptr && clef->HasAttribute("clef") ? AttributeText(*clef, "clef") == "bass" : otherwise;
}

struct StaffLayout {
    std::string instrument;
    bool bassClef = false;
};

/// The instrument names and clefs of the layout's staff layouts, by description.
std::map<std::string, StaffLayout> ReadStaffLayouts(const XMLNode& root) {
    std::map<std::string, StaffLayout> layouts;
    const XMLNode* layout = root.FindChild("layout");
    const XMLNode* staves = layout != nullptr ? layout->FindChild("staves") : nullptr;
    if (staves == nullptr) {
        return layouts;
    }
    for (const XMLNode* staffLayout : staves->FindChildren("staffLayout")) {
        if (!staffLayout->HasAttribute("description")) {
            continue;
        }
        StaffLayout read;
        if (const XMLNode* instrument = staffLayout->FindChild("instrument")) {
            read.instrument = AttributeText(*instrument, "name");
        }
        if (const XMLNode* notation = staffLayout->FindChild("notation")) {
            read.bassClef = AttributeText(*notation, "defaultClef") == "bass";
        }
        layouts.emplace(AttributeText(*staffLayout, "description"), std::move(read));
    }
    return layouts;
}

} // namespace

int NotationHeadCount(const XMLNode& element) {
    const XMLNode* heads = element.GetName() == "chord" ? element.FindChild("heads") : nullptr;
    // Counted in place: every chord of the file is counted, and a list of them each time would cost more
    // than the reading itself.
    int count = 0;
    for (int c = 0; heads != nullptr && c < heads->GetChildCount(); ++c) {
        const XMLNode* child = heads->GetChild(c)->AsElement();
        count += child != nullptr && child->GetName() == "head" ? 1 : 0;
    }
    return count;
}

std::vector<NotationSourceVoice> CollectSourceVoices(const XMLNode& root) {
    std::vector<NotationSourceVoice> found;
    const XMLNode* systems = root.FindChild("systems");
    if (systems == nullptr) {
        return found;
    }
    // Each voice of each staff over every system, by (staff, voice): where it first stands, how many
    // notes its chords hold and whether it holds any.
    struct Seen {
        const XMLNode* staff = nullptr;
        const XMLNode* voice = nullptr;
        int notes = 1;
        bool sounds = false;
    };
    std::map<std::pair<int, int>, Seen> seen;
    for (const XMLNode* system : systems->FindChildren("system")) {
        const std::vector<const XMLNode*> staves = StavesOf(*system);
        for (std::size_t i = 0; i < staves.size(); ++i) {
            const std::vector<const XMLNode*> voices = VoicesOf(*staves[i]);
            for (std::size_t k = 0; k < voices.size(); ++k) {
                Seen& voice = seen[{static_cast<int>(i), static_cast<int>(k)}];
                if (voice.voice == nullptr) {
                    voice.staff = staves[i];
                    voice.voice = voices[k];
                }
                voice.notes = MostNotes(*voices[k], voice.notes, voice.sounds);
            }
        }
    }
    const std::map<std::string, StaffLayout> layouts = ReadStaffLayouts(root);
    for (const auto& [at, seenVoice] : seen) {
        const std::string key = AttributeText(*seenVoice.staff, "layout");
        const auto layout = layouts.find(key);
        NotationSourceVoice voice;
        voice.staff = at.first;
        voice.layout = key;
        voice.voice = at.second;
        voice.notes = seenVoice.notes;
        voice.sounds = seenVoice.sounds;
        if (layout != layouts.end()) {
            voice.instrument = layout->second.instrument;
        }
        voice.bassClef = IsBassClef(*seenVoice.voice, layout != layouts.end() && layout->second.bassClef);
        for (voice.note = 0; voice.note < voice.notes; ++voice.note) {
            found.push_back(voice);
        }
    }
    return found;
}

std::vector<int> DefaultVoiceTargets(const std::vector<NotationSourceVoice>& voices) {
    // Beyond four voices, one that only rests takes no voice of the score: it loses nothing.
    const bool all = voices.size() <= static_cast<std::size_t>(kScoreVoices);
    const auto placed = [all](const NotationSourceVoice& v) { return all || v.sounds; };
    const auto count = static_cast<std::size_t>(std::count_if(voices.begin(), voices.end(), placed));
    const auto lower = static_cast<int>(std::count_if(
        voices.begin(), voices.end(), [&](const NotationSourceVoice& v) { return placed(v) && v.bassClef; }));
    const bool fit = count <= static_cast<std::size_t>(kScoreVoices);
    int next = 0;
    int nextUpper = 0;
    int nextLower = kScoreVoices - lower;
    std::vector<int> targets;
    for (const NotationSourceVoice& voice : voices) {
        if (!placed(voice)) {
            targets.push_back(-1);
        } else if (!fit) {
            targets.push_back(next < kScoreVoices ? next++ : -1);
        } else {
            targets.push_back(voice.bassClef ? nextLower++ : nextUpper++);
        }
    }
    return targets;
}

std::map<int, int> DefaultVoiceMapping(const std::vector<NotationSourceVoice>& voices) {
    const std::vector<int> targets = DefaultVoiceTargets(voices);
    std::map<int, int> mapping;
    for (std::size_t i = 0; i < voices.size(); ++i) {
        if (targets[i] >= 0) {
            mapping[voices[i].Key()] = targets[i];
        }
    }
    return mapping;
}

bool MapNotationVoices(const XMLNode& root, VoiceMappingProvider& provider, std::map<int, int>& mapping) {
    for (const NotationSourceVoice& voice : CollectSourceVoices(root)) {
        provider.AddVoice(voice);
    }
    return provider.GetMapping(mapping);
}
