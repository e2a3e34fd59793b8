// A look at the working context of "Score" between its steps, for tools that find which step put a
// fault into a setting.
#pragma once

class Satzkontext;

/// Receives the working context of "Score" after the voicing (harmonies chosen, chords written into the
/// grids) and after the figuration, before anything is written back. The program passes none; the
/// corpus report records the grids and ratings of each step.
class ScoreTrace {
public:
    enum class Step {
        kVoiced,  ///< after the voicing search and the chord tones' write into the grids
        kFigured, ///< after the figuration pass
    };

    virtual ~ScoreTrace() = default;
    virtual void After(Step step, const Satzkontext& context) = 0;
};
