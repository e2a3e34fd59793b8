// Owning lists: copies on Add, clamped GetAt, SetAt at the end, SetOrAdd, growth step and deep copies.
#include "model/lists/Notenliste.h"
#include "model/lists/Objektliste.h"
#include "model/lists/UIntArray.h"

#include <gtest/gtest.h>

namespace {

Note MakeNote(int degree) {
    Note n;
    n.degree = static_cast<int8_t>(degree);
    n.octave = 4;
    return n;
}

Notenliste ListOfThree() {
    Notenliste list;
    for (int d = 1; d <= 3; ++d) {
        list.Add(MakeNote(d));
    }
    return list;
}

TEST(Objektliste, AddStoresACopy) {
    Notenliste list;
    Note n = MakeNote(5);
    EXPECT_EQ(list.Add(n), 0);
    n.degree = 2;
    EXPECT_EQ(list.GetAt(0).degree, 5);
}

TEST(Objektliste, GetAtClampsIntoTheList) {
    const Notenliste list = ListOfThree();
    struct Case {
        int index;
        int expectedDegree;
    };
    for (const Case c :
         {Case{-5, 1}, Case{-1, 1}, Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 3}, Case{7, 3}}) {
        EXPECT_EQ(list.GetAt(c.index).degree, c.expectedDegree) << "index " << c.index;
    }
}

TEST(Objektliste, AccessOutsideIsACatchableError) {
    Notenliste empty;
    EXPECT_THROW(empty.GetAt(0), InvalidArgumentError);
    Notenliste list = ListOfThree();
    EXPECT_THROW(list.SetAt(-1, MakeNote(1)), InvalidArgumentError);
    EXPECT_THROW(list.ElementAt(3), InvalidArgumentError);
    EXPECT_THROW(list.RemoveAt(-1), InvalidArgumentError);
}

TEST(Objektliste, SetAtChangesInPlaceAndNeverGrows) {
    Notenliste list = ListOfThree();
    const Note* second = &list.GetAt(1);
    list.SetAt(1, MakeNote(7));
    EXPECT_EQ(second->degree, 7) << "element pointers see the new value";
    list.SetAt(3, MakeNote(6));
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetAt(2).degree, 3);
}

TEST(Notenliste, SetOrAddAppendsAtTheCount) {
    Notenliste list = ListOfThree();
    list.SetOrAdd(1, MakeNote(6));
    list.SetOrAdd(3, MakeNote(7));
    ASSERT_EQ(list.GetSize(), 4);
    EXPECT_EQ(list.GetAt(1).degree, 6);
    EXPECT_EQ(list.GetAt(3).degree, 7);
}

TEST(Objektliste, RemoveAllKeepsTheGrowthStep) {
    Objektliste<int> list;
    EXPECT_EQ(list.GetGrowBy(), 64);
    list.SetGrowBy(16);
    list.Add(1);
    list.RemoveAll();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetGrowBy(), 16);
}

// Records that nest lists are copied deeply: the copy survives the source.
struct Reference {
    int voice = 0;
};
struct Violation {
    int rule = 0;
    Objektliste<Reference> references;
};

TEST(Objektliste, CopiesNestedListsDeeply) {
    auto source = std::make_unique<Objektliste<Violation>>();
    for (int rule = 1; rule <= 2; ++rule) {
        Violation v;
        v.rule = rule;
        v.references.Add(Reference{0});
        v.references.Add(Reference{3});
        source->Add(v);
    }
    Objektliste<Violation> copy = *source;
    source.reset();
    ASSERT_EQ(copy.GetSize(), 2);
    int references = 0;
    for (const Violation& v : copy) {
        references += v.references.GetSize();
        EXPECT_EQ(v.references.GetAt(1).voice, 3);
    }
    EXPECT_EQ(references, 4);
}

TEST(Objektliste, InsertAndRemoveKeepOrder) {
    Notenliste list = ListOfThree();
    list.InsertAt(0, MakeNote(7));
    list.RemoveAt(2);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetAt(0).degree, 7);
    EXPECT_EQ(list.GetAt(1).degree, 1);
    EXPECT_EQ(list.GetAt(2).degree, 3);
}

TEST(UIntArray, BoundsCheckedAndSummed) {
    TriolenArray tuplets;
    EXPECT_EQ(tuplets.SumAll(), 0u);
    tuplets.Add(4);
    tuplets.Add(4000000000u);
    tuplets.Add(8);
    EXPECT_EQ(tuplets.SumAll(), 4000000012u);
    EXPECT_THROW(tuplets.GetAt(3), InvalidArgumentError);
    Zeitpunktliste times;
    times.Add(12);
    times.InsertAt(0, 6);
    EXPECT_EQ(times.GetAt(0), 6u);
    EXPECT_THROW(times.InsertAt(5, 1), InvalidArgumentError);
}

} // namespace
