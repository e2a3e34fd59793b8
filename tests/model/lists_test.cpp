// Owning lists: copies on Add, clamped GetAt, SetAt at the end, SetOrAdd, growth step, deep copies and
// the stable sort.
#include "model/lists/Notenliste.h"
#include "model/lists/Objektliste.h"
#include "model/lists/UIntArray.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

// Octave is the same for each note, so the tests can tell notes apart by degree alone. The degree
// is narrowed to eight bits, so pass small values.
Note MakeNote(int degree) {
    Note n;
    n.degree = static_cast<int8_t>(degree);
    n.octave = 4;
    return n;
}

// Degrees 1, 2 and 3 at indexes 0, 1 and 2: the degree is the index plus one, which the
// expectations below rely on.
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
    // Add answers the index of the new element, 0 for the first.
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
    // Indexes below 0 give the first element and indexes from 3 on give the last, so -5 reads
    // degree 1 and 7 reads degree 3.
    for (const Case c :
         {Case{-5, 1}, Case{-1, 1}, Case{0, 1}, Case{1, 2}, Case{2, 3}, Case{3, 3}, Case{7, 3}}) {
        EXPECT_EQ(list.GetAt(c.index).degree, c.expectedDegree) << "index " << c.index;
    }
}

TEST(Objektliste, AccessOutsideIsACatchableError) {
    Notenliste empty;
    // Clamping needs at least one element to land on, so an empty list throws even for index 0.
    EXPECT_THROW(empty.GetAt(0), InvalidArgumentError);
    Notenliste list = ListOfThree();
    EXPECT_THROW(list.SetAt(-1, MakeNote(1)), InvalidArgumentError);
    // ElementAt does not clamp: index 3 throws here, while GetAt(3) on the same list returns the
    // last element.
    EXPECT_THROW(list.ElementAt(3), InvalidArgumentError);
    EXPECT_THROW(list.RemoveAt(-1), InvalidArgumentError);
}

TEST(Objektliste, SetAtChangesInPlaceAndNeverGrows) {
    Notenliste list = ListOfThree();
    // Taken before the change: SetAt must assign into the existing element, because code that
    // holds such a pointer would otherwise keep reading the old value.
    const Note* second = &list.GetAt(1);
    list.SetAt(1, MakeNote(7));
    EXPECT_EQ(second->degree, 7) << "element pointers see the new value";
    // The index equal to the count is accepted without an error but has no effect, unlike -1,
    // which throws. To append there, use SetOrAdd.
    list.SetAt(3, MakeNote(6));
    EXPECT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetAt(2).degree, 3);
}

TEST(Notenliste, SetOrAddAppendsAtTheCount) {
    Notenliste list = ListOfThree();
    list.SetOrAdd(1, MakeNote(6));
    // Index 3 equals the count, so this call appends, while the one before it replaced an element.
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
    // The source lives on the heap so that it can be destroyed before the copy is read. A shallow
    // copy would then point at freed references.
    auto source = std::make_unique<Objektliste<Violation>>();
    for (int rule = 1; rule <= 2; ++rule) {
        Violation v;
        v.rule = rule;
        v.references.Add(Reference{0});
        v.references.Add(Reference{3});
        // The local record dies at the end of each turn, so Add too must copy the nested list and
        // not share it.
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
    // Two violations with two references each.
    EXPECT_EQ(references, 4);
}

TEST(Objektliste, InsertAndRemoveKeepOrder) {
    Notenliste list = ListOfThree();
    // The list goes from 1, 2, 3 to 7, 1, 2, 3, and removing index 2 then takes out the 2.
    list.InsertAt(0, MakeNote(7));
    list.RemoveAt(2);
    ASSERT_EQ(list.GetSize(), 3);
    EXPECT_EQ(list.GetAt(0).degree, 7);
    EXPECT_EQ(list.GetAt(1).degree, 1);
    EXPECT_EQ(list.GetAt(2).degree, 3);
}

/// An element of a sorted list: the key it is ordered by and its place before the sort.
struct Keyed {
    int key = 0;
    int place = 0;
};

// Over generated lists (seeded) of up to 70 elements with few keys, so ties are common, in random, rising,
// falling and equal runs: StableSort gives the order of std::stable_sort (equal keys in their order), each
// element keeps its address, a list in order is only checked (n - 1 comparisons, no move), and a sort
// compares and moves each element at most once per halving of the list.
TEST(Objektliste, StableSortKeepsEqualElementsInOrderWithinASortsWork) {
    constexpr unsigned kSeed = 7031;
    std::mt19937 random(kSeed);
    for (int round = 0; round < 600; ++round) {
        const int count = std::uniform_int_distribution<int>(0, 70)(random);
        const int keys = std::uniform_int_distribution<int>(1, 12)(random);
        // The four shapes take turns, 150 rounds each.
        const int shape = round % 4;
        Objektliste<Keyed> list;
        std::vector<Keyed> expected;
        std::vector<const Keyed*> addresses;
        for (int i = 0; i < count; ++i) {
            const int drawn = std::uniform_int_distribution<int>(0, keys - 1)(random);
            // With keys = 3 the rising run is 0, 0, 0, 1, 1, 1 and the falling run 0, 0, 0, -1,
            // -1, -1, since integer division truncates towards zero. The last shape gives equal
            // keys throughout.
            const int key = shape == 0 ? drawn : shape == 1 ? i / keys : shape == 2 ? -i / keys : 0;
            list.Add(Keyed{key, i});
            expected.push_back(Keyed{key, i});
        }
        for (const Keyed& element : list) {
            addresses.push_back(&element);
        }
        std::uint64_t comparisons = 0;
        // Counts its own calls. It must stay a strict comparison: answering true for equal keys
        // would break the order of ties.
        const auto less = [&comparisons](const Keyed& a, const Keyed& b) noexcept {
            ++comparisons;
            return a.key < b.key;
        };
        // Has to be found out before the expected list is sorted, and with a separate comparison
        // so that the counter is not touched.
        const bool inOrder = std::is_sorted(expected.begin(), expected.end(),
                                            [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        const std::uint64_t moves = list.StableSort(less);
        std::stable_sort(expected.begin(), expected.end(),
                         [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
        SCOPED_TRACE("round " + std::to_string(round) + " of seed " + std::to_string(kSeed));
        ASSERT_EQ(list.GetSize(), count);
        for (int i = 0; i < count; ++i) {
            // Comparing places instead of keys is what reveals swapped ties.
            ASSERT_EQ(list.ElementAt(i).place, expected[static_cast<std::size_t>(i)].place) << "at " << i;
            // The place of an element is also its index in the addresses noted before the sort, so
            // this proves that the sort rearranged the order without moving the records in memory.
            ASSERT_EQ(&list.ElementAt(i), addresses[static_cast<std::size_t>(list.ElementAt(i).place)]);
        }
        const auto n = static_cast<std::uint64_t>(count);
        // Rounded up: 5 elements need 3 halvings, 64 need 6 and 70 need 7. Lists of 0 or 1 are
        // kept away from the logarithm, which is minus infinity for 0.
        const auto halvings = static_cast<std::uint64_t>(count > 1 ? std::ceil(std::log2(count)) : 0);
        if (inOrder) {
            EXPECT_EQ(moves, 0u);
            // The empty list is handled apart because n - 1 would wrap round in unsigned
            // arithmetic.
            EXPECT_EQ(comparisons, count > 0 ? n - 1 : 0u);
        } else {
            EXPECT_LE(moves, n * halvings);
            // The extra n - 1 pays for the check whether the list is already in order. For 5
            // elements that allows 15 moves and 19 comparisons, 34 in all, just under the bound of
            // 35.
            EXPECT_LE(comparisons, n * halvings + n - 1);
        }
        EXPECT_LE(comparisons + moves, StableSortWorkBound(static_cast<std::size_t>(count)));
    }
}

TEST(Objektliste, StableSortWorkBoundIsAboutTwiceNLogN) {
    // The bounds follow 2 * n * h + n, where h is the number of halvings rounded up: 5 gives 2 * 5
    // * 3 + 5 = 35 and 500 gives 2 * 500 * 9 + 500 = 9500.
    const struct {
        std::size_t n;
        std::uint64_t bound;
    } cases[] = {{0, 0}, {1, 1}, {2, 6}, {3, 15}, {4, 20}, {5, 35}, {500, 9500}, {4096, 102400}};
    for (const auto& c : cases) {
        EXPECT_EQ(StableSortWorkBound(c.n), c.bound) << c.n;
    }
}

TEST(UIntArray, BoundsCheckedAndSummed) {
    TriolenArray tuplets;
    EXPECT_EQ(tuplets.SumAll(), 0u);
    tuplets.Add(4);
    // Too large for a signed 32-bit integer, yet the total of 4000000012 still fits an unsigned
    // one, so a signed sum would be noticed.
    tuplets.Add(4000000000u);
    tuplets.Add(8);
    EXPECT_EQ(tuplets.SumAll(), 4000000012u);
    // Index 3 is the count. This array throws there, where Objektliste would clamp to the last
    // element.
    EXPECT_THROW(tuplets.GetAt(3), InvalidArgumentError);
    Zeitpunktliste times;
    times.Add(12);
    times.InsertAt(0, 6);
    EXPECT_EQ(times.GetAt(0), 6u);
    // The list holds two values, so position 5 would leave a gap and is refused.
    EXPECT_THROW(times.InsertAt(5, 1), InvalidArgumentError);
}

} // namespace
