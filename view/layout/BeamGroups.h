// Beams and stems of the notes a voice beams together.
#pragma once

#include "model/drawing/Canvas.h"

#include <vector>

struct BeamEntry;
struct DrawContext;

/// The longest note (1/48 units, a triplet member at 3/2) that a beam group takes.
inline constexpr int kLongestBeamedLength = 9;

/// The column step's part for a note of voice v: a note beamed to the next joins the voice's group; an
/// unbeamed note of at most kLongestBeamedLength closes a group that is open, which is then drawn
/// and emptied. A longer note leaves an open group as it is.
void AddToBeamGroup(DrawContext& ctx, int v, const BeamEntry& note, bool beamedToNext, int writtenLength);

/// The colour most notes of the group have; black when several colours share the largest count.
Argb BeamGroupColour(const std::vector<BeamEntry>& group);

/// Moves a beam's end from a note's beam point to its stem: stems up x + 8 and y - (23 - level),
/// stems down x + 1.34 and y + (21 - level); level 0 is the main beam, 4 the secondary beam.
void ApplyStemOffset(CanvasPoint& from, CanvasPoint& to, int level, bool stemsUp);

/// Beams and stems of a group, stems up for voices 0 and 2. The beam takes the average slope of the
/// pairs and touches the outermost note on the stem side. A group cut by a system break is drawn as
/// one beamed part on each system, each laid out on its own and drawn when its system is
/// (DrawContext::DrawsSystem); a part of one note gets a stub of beam towards the rest of its group.
void DrawBeamGroup(DrawContext& ctx, const std::vector<BeamEntry>& group, bool stemsUp);
