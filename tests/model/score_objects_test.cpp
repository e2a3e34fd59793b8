// Notes, rests, placeholders and bar lines: copies, triplet state and beaming.
#include "model/score/CNotePause.h"
#include "model/score/CTaktstrich.h"

#include <gtest/gtest.h>

namespace {

// The source's values were picked to stand out, such as colour 0xFF0000 and annotation 4 where a
// fresh note has 0 and -1, so a copy constructor that leaves one of these at its default fails
// here. A new field in the class needs a line in both halves of this test.
TEST(CNotePause, CopyTakesEveryFieldAndTheLayoutPosition) {
    // The arguments are pitch, accidental, line, length, fermata and volta, in the order the
    // checks below read them back; the fermata goes in as a bool and comes out as 1.
    CNotePause source(7, 1, 12, 12, true, 2);
    source.alteration = 1;
    source.beam = 1;
    source.tie = 1;
    source.triplet = CNotePause::kTripletInner;
    source.colour = 0xFF0000;
    source.annotation = 4;
    source.systemLine = 3;
    source.x = 250;

    const CNotePause copy(source);
    EXPECT_EQ(copy.pitch, 7);
    EXPECT_EQ(copy.accidental, 1);
    EXPECT_EQ(copy.alteration, 1);
    EXPECT_EQ(copy.line, 12);
    EXPECT_EQ(copy.length, 12);
    EXPECT_EQ(copy.fermata, 1);
    EXPECT_EQ(copy.volta, 2);
    EXPECT_EQ(copy.beam, 1);
    EXPECT_EQ(copy.tie, 1);
    EXPECT_EQ(copy.triplet, CNotePause::kTripletInner);
    EXPECT_EQ(copy.colour, 0xFF0000);
    EXPECT_EQ(copy.annotation, 4);
    EXPECT_EQ(copy.systemLine, 3);
    EXPECT_EQ(copy.x, 250);
}

TEST(CNotePause, FieldConstructorDefaults) {
    const CNotePause rest(CNotePause::kRest, 0, 10, 12, false, 0);
    EXPECT_TRUE(rest.IsRest());
    EXPECT_EQ(rest.annotation, -1);
    EXPECT_EQ(rest.colour, 0);
    EXPECT_FALSE(rest.IsTriplet());
    // Rest and placeholder are both told by a special pitch value, and IsRest must accept kRest
    // but not kPlaceholder.
    const CNotePause placeholder(CNotePause::kPlaceholder, 0, 10, 0, false, 0);
    EXPECT_FALSE(placeholder.IsRest());
}

TEST(CNotePause, TripletStates) {
    CNotePause first(0, 0, 10, 6, false, 0);
    // The start scales the length to two thirds, 6 to 4. The second call below scales again
    // although the state is already set: 4 × 2 / 3 is cut down to 2. Callers must therefore set a
    // start once per note.
    first.SetTripletStart();
    EXPECT_TRUE(first.IsTripletStart());
    EXPECT_EQ(first.length, 4);
    first.SetTripletStart();
    EXPECT_EQ(first.length, 2) << "setting the start always scales";

    CNotePause inner(0, 0, 10, 6, false, 0);
    // Unlike SetTripletStart, this can be repeated: the second call finds the triplet state and
    // leaves 4 alone. ClearTriplet then undoes the scaling, 4 × 3 / 2 = 6, and does nothing on a
    // note that has no triplet state.
    inner.MakeTripletMember();
    EXPECT_EQ(inner.length, 4);
    inner.MakeTripletMember();
    EXPECT_EQ(inner.length, 4) << "a member already in a triplet keeps its length";
    inner.ClearTriplet();
    EXPECT_EQ(inner.length, 6);
    EXPECT_FALSE(inner.IsTriplet());
    inner.ClearTriplet();
    EXPECT_EQ(inner.length, 6) << "a plain note is unchanged";

    CNotePause last(0, 0, 10, 12, false, 0);
    last.SetTripletEnd();
    EXPECT_TRUE(last.IsTripletEnd());
    EXPECT_EQ(last.length, 8);
}

TEST(CNotePause, IsBeamable) {
    struct Case {
        int pitch;
        int length;
        int triplet;
        bool beamable;
    };
    const Case cases[] = {
        {0, 9, 0, true},                          // dotted eighth
        {0, 6, 0, true},                          // eighth
        {0, 12, 0, false},                        // quarter
        {0, 8, CNotePause::kTripletInner, false}, // triplet quarter, written 12
        {0, 4, CNotePause::kTripletFirst, true},  // triplet eighth
        {CNotePause::kRest, 6, 0, false},         // rest
        {CNotePause::kPlaceholder, 0, 0, false},  // placeholder
        {0, 0, 0, false},                         // no length
    };
    for (const Case& c : cases) {
        CNotePause n(c.pitch, 0, 10, c.length, false, 0);
        // The state is written straight into the field because the table already gives the
        // shortened length; a setter would scale 8 a second time. The case with 8 counts as its
        // written 12, a quarter, and the one with 4 as a written 6, an eighth.
        n.triplet = c.triplet;
        EXPECT_EQ(n.IsBeamable(), c.beamable) << "length " << c.length << " triplet " << c.triplet;
    }
}

TEST(CTaktstrich, CopyDropsTheLabel) {
    CTaktstrich source(96, CTaktstrich::kRepeatEnd);
    source.label = "Exposition";
    source.systemLine = 2;
    source.x = 40;
    // Copy construction and assignment treat the label differently: a new bar line starts with an
    // empty one, while an assigned bar line keeps the label it had. Neither takes "Exposition"
    // from the source.
    const CTaktstrich copy(source);
    EXPECT_EQ(copy.time, 96u);
    EXPECT_EQ(copy.type, CTaktstrich::kRepeatEnd);
    EXPECT_EQ(copy.label, "");
    EXPECT_EQ(copy.systemLine, 2);
    EXPECT_EQ(copy.x, 40);

    CTaktstrich target;
    target.label = "kept";
    target = source;
    EXPECT_EQ(target.label, "kept");
}

TEST(CGeoObject, AssignCopiesTheLayoutPosition) {
    CGeoObject source;
    source.systemLine = 3;
    source.x = 250;
    CNotePause note(0, 0, 10, 12, false, 0);
    // The qualified call picks the base class's Assign, which accepts a plain CGeoObject and
    // carries over the system line and x.
    note.CGeoObject::Assign(source);
    EXPECT_EQ(note.systemLine, 3);
    EXPECT_EQ(note.x, 250);
}

} // namespace
