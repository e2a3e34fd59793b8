// The figuration pass: the figuration network chooses per harmony and voice a passing or neighbour note
// (in the composer's style also a suspension, a chromatic approach or an anticipation).
#pragma once

class Netz;
class Satzkontext;

/// Adds figuration to the voices of a working context; the constructor does all the work. For each
/// feature record whose harmony starts in [start, end) (document times in 1/48 units), the figuration
/// network of the section's mode chooses a figuration type per voice other than the melody voice and
/// `ApplyUmspielung` writes it. For the style named `ComposerStyleName` a post-pass then ties each
/// repeated note of the non-melody voices to the one before, except at a phrase start.
///
/// Nothing happens without a context or with a network that no style loaded (style index -1); a
/// network whose widths do not fit the context's chord schema adds no figuration (the post-pass still
/// runs). The context and the network are observed; the caller writes the context back afterwards.
class Umspielung {
public:
    Umspielung(Satzkontext* context, Netz& netz, int start, int end);

private:
    void ApplyNetwork(Netz& netz, int start, int end);
    void TieRepeatedNotes(int start, int end);

    Satzkontext* context_;
};
