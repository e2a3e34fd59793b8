// The option elements of a request read into the document's option records.
#pragma once

class TonsatzAmbitus;
class XMLNode;
struct KompPar;

/// Highest pitch a voice range may name (semitones, middle C 48).
inline constexpr int kHighestRangePitch = 127;
/// Voices the voicing search can set.
inline constexpr int kMostVoices = 4;

/// "compose-options": each attribute present overwrites its field ("harmonization-style",
/// "harmonization-rhythm", "strategy", "insert-cadences", "no-voices", "prefer-narrow-range"). A
/// "no-voices" outside 1-4 (a text without leading digits counts as 0) leaves the field as it was.
void ApplyComposeOptions(const XMLNode& options, KompPar& komp);

/// "voices-range": "soprano-range" to "bass-range", each with "lowest-note" and "highest-note". A voice
/// whose new pitches would lie outside 0-127, or whose lowest would lie above its highest, keeps both
/// old values; a missing element or attribute leaves its value.
void ApplyVoiceRanges(const XMLNode& ranges, TonsatzAmbitus& ambitus);

/// "analyze-options" (null: none): "harmonic-analysis-distance" into the analysis step; returns the
/// chord schema of "chord-scheme" (3 when missing).
int ApplyAnalyzeOptions(const XMLNode* options, KompPar& komp);
