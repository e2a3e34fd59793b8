// Score operations of the canon, fugue and accompaniment commands around their entries: padding a voice
// with rests, restoring phrase-end fermatas and clearing the score.
#pragma once

class Satzkontext;

/// Inserts rests of `length` units in total at element `index` of `voice` (clamped into the voice),
/// split into writable values from bar position 0. Nothing for a voice outside 0-3, a length below 2
/// or a context without document.
void FillVoiceWithRests(Satzkontext& context, int voice, int index, int length);

/// Puts the fermata back on the last melody note of each phrase that ends in [start, end), unless
/// that note is tied on. Only when the context's phrases came from fermatas.
void SetPhraseEndFermatas(Satzkontext& context, int start, int end);

/// Empties the four voices and deletes every harmony symbol.
void ClearDocument(Satzkontext& context);
