// Notation files of long triplet runs that a reader would take time in the square of their length to
// read if it split a run again from its first member every time it tries to end it: the shapes of the
// reader's benchmark, its work tests and its fuzz seeds.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tripletshapes {

/// The shapes, each of `n` repeats of its pattern (ScoreOf).
enum class Shape {
    /// One voice: a triplet sixteenth, then n times a double-dotted quarter (which the score cannot
    /// hold: its time of seven sixteenths is dropped, so the run is tried at the next element) and a
    /// whole-note triplet. The sixteenth makes no group with any of the wholes: the run never ends.
    kDroppedBeforeWholes,
    /// Two voices over n systems: the soprano a run that never ends (a triplet sixteenth, then a
    /// whole-note triplet a system), the alto a whole-note triplet a system, ahead of the soprano by
    /// whole sixteenths, so that every system start tries to end the soprano's run for the rests it
    /// would need.
    kNeverClosesAcrossSystems,
    /// One voice: n groups of three triplet sixteenths with a dropped double-dotted quarter after the
    /// first two members of each, then a quarter. Every try ends inside a group and fails; the run
    /// ends whole at the quarter.
    kClosedOnlyAtTheEnd,
    /// One voice: a triplet sixteenth, then n times a dropped element (in turn a double-dotted quarter,
    /// a note of three sixteenths before a bar line, a double-dotted half rest after a change of metre
    /// between 4/4 and 3/4, a thirty-second) and a whole-note or dotted whole-note triplet: the run is
    /// tried in both metres and never ends.
    kDroppedBetweenEveryMember,
};

inline constexpr std::array<Shape, 4> kShapes = {Shape::kDroppedBeforeWholes,
                                                 Shape::kNeverClosesAcrossSystems, Shape::kClosedOnlyAtTheEnd,
                                                 Shape::kDroppedBetweenEveryMember};

inline std::string_view NameOf(Shape shape) {
    switch (shape) {
    case Shape::kDroppedBeforeWholes:
        return "dropped_before_wholes";
    case Shape::kNeverClosesAcrossSystems:
        return "never_closes_across_systems";
    case Shape::kClosedOnlyAtTheEnd:
        return "closed_only_at_the_end";
    case Shape::kDroppedBetweenEveryMember:
        return "dropped_between_every_member";
    }
    return "";
}

/// A chord of C5 with a `duration` of `base` and these further attributes, a triplet member when
/// `triplet`.
inline std::string ChordOf(std::string_view base, std::string_view attributes, bool triplet) {
    std::string text = "<chord><duration base=\"" + std::string(base) + "\"" + std::string(attributes);
    text += triplet ? "><tuplet count=\"3\"/></duration>" : "/>";
    return text + "<heads><head pitch=\"C5\"/></heads></chord>";
}

inline std::string TripletOf(std::string_view base, std::string_view attributes = "") {
    return ChordOf(base, attributes, true);
}

inline std::string DoubleDottedQuarter() {
    return ChordOf("1/4", " dots=\"2\"", false);
}

inline std::string VoiceOf(const std::string& objects) {
    return "<voice><noteObjects>" + objects + "</noteObjects></voice>";
}

inline std::string SystemOf(const std::string& voices) {
    return "<system><staves><staff><voices>" + voices + "</voices></staff></staves></system>";
}

inline std::string ScoreOf(const std::string& systems) {
    return "<score><systems>" + systems + "</systems></score>";
}

/// The `score` text of the shape with `n` repeats.
inline std::string ScoreOf(Shape shape, int n) {
    const std::string metre = "<timeSign time=\"4/4\"/>";
    std::string objects = metre;
    switch (shape) {
    case Shape::kDroppedBeforeWholes:
        objects += TripletOf("1/16");
        for (int i = 0; i < n; ++i) {
            objects += DoubleDottedQuarter() + TripletOf("1/1");
        }
        break;
    case Shape::kNeverClosesAcrossSystems: {
        std::string systems;
        for (int i = 0; i < n; ++i) {
            const std::string opening = i == 0 ? metre : "";
            const std::string soprano = i == 0 ? TripletOf("1/16") : TripletOf("1/1");
            systems += SystemOf(VoiceOf(opening + soprano) + VoiceOf(opening + TripletOf("1/1")));
        }
        return ScoreOf(systems);
    }
    case Shape::kClosedOnlyAtTheEnd:
        for (int i = 0; i < n; ++i) {
            objects += TripletOf("1/16") + DoubleDottedQuarter() + TripletOf("1/16") + DoubleDottedQuarter() +
                       TripletOf("1/16");
        }
        objects += ChordOf("1/4", "", false);
        break;
    case Shape::kDroppedBetweenEveryMember:
        objects += TripletOf("1/16");
        for (int i = 0; i < n; ++i) {
            switch (i % 4) {
            case 0:
                objects += DoubleDottedQuarter();
                break;
            case 1:
                objects += ChordOf("3/16", "", false) + "<barline type=\"double\"/>";
                break;
            case 2:
                objects += std::string("<timeSign time=\"") + (i % 8 == 2 ? "3/4" : "4/4") + "\"/>" +
                           "<rest><duration base=\"1/2\" dots=\"2\"/></rest>";
                break;
            default:
                objects += ChordOf("1/32", "", false);
                break;
            }
            objects += i % 2 == 0 ? TripletOf("1/1") : TripletOf("1/1", " dots=\"1\"");
        }
        break;
    }
    return ScoreOf(SystemOf(VoiceOf(objects)));
}

} // namespace tripletshapes
