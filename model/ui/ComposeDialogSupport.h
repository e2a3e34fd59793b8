// What the compose commands' dialogs share: the section radios, the chord-scheme list and texts from
// the string table.
#pragma once

#include "model/ui/DialogSupport.h"

#include <QString>
#include <functional>

class QComboBox;
class QDialogButtonBox;
class QGroupBox;

/// Ids of the section radios ("all", "current phrase", "marked section") every compose dialog shows.
inline constexpr int kIdRangeAll = 169;
inline constexpr int kIdRangePhrase = 170;
inline constexpr int kIdRangeMarked = 171;
/// The "&Options" button of the compose dialogs.
inline constexpr int kIdOptionsButton = 246;
/// The voice radios 268-271 (soprano to bass) and the "None" radio.
inline constexpr int kIdFirstVoice = 268;
inline constexpr int kIdNoVoice = 273;
/// The chord-scheme list.
inline constexpr int kIdChordSchemes = 283;

/// A string of the string table as a Qt text.
QString StringText(int id);

/// The three section radios in a group box "Section", added to `ranges` as entries 0-2; the third is
/// disabled until `ShowRange` offers it.
QGroupBox* MakeRangeGroup(QWidget* parent, RadioGroup& ranges, const char* all, const char* phrase,
                          const char* marked);

/// Shows a range mode: every radio off, then 0 checks the first, 1 the second, and any other value
/// enables the third (offered only when the caller has a marking) and checks it.
void ShowRange(RadioGroup& ranges, int rangeMode);

/// Adds "&Options" (246) to the buttons; a click calls `onOptions` when it is set, else does nothing.
void AddOptionsButton(QDialogButtonBox& buttons, const std::function<void()>& onOptions);

/// Fills a drop-down list with "Baroque style", "Romantic style", "Classical style" and "Jazz" and
/// selects `schema` (nothing for a value outside 0-3).
void FillChordSchemes(QComboBox& list, int schema);

/// The name of voice 0-3: "Soprano", "Alto", "Tenor", "Bass"; empty for any other number.
QString VoiceName(int voice);
