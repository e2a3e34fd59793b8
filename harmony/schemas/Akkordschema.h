// The chord inventory of a harmonisation schema: the chords a style chooses from, in a fixed order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

/// One chord of a schema: its tones as scale degrees with alterations, a chord-type code and a short
/// name. A plain record of bytes; copying copies the bytes.
struct AkkordschemaEintrag {
    static constexpr int kMaxTones = 5;
    static constexpr int kNameSize = 10;

    // Values of chord_type.
    static constexpr uint8_t kMajor = 0;          ///< major triad; with four tones a dominant seventh
    static constexpr uint8_t kMinor = 1;          ///< minor triad; with four tones an added major sixth
    static constexpr uint8_t kMajorSixth = 2;     ///< major triad with added sixth
    static constexpr uint8_t kRootless = 3;       ///< diminished seventh or diminished triad (root omitted)
    static constexpr uint8_t kMajorNinth = 4;     ///< major ninth chord
    static constexpr uint8_t kDominantNinth = 5;  ///< dominant ninth chord
    static constexpr uint8_t kMinorNinth = 6;     ///< minor ninth chord
    static constexpr uint8_t kHalfDiminished = 7; ///< half-diminished seventh chord

    /// Number of chord tones, 3 to 5; 0 in an unused row.
    uint8_t tone_count = 0;
    /// Scale degree 1-7 of each tone. Slot 0 holds the lowest tone of the stack of thirds (for a
    /// rootless chord the tone above the missing root); inversion k puts slot k in the bass. Slots
    /// past tone_count are 0.
    std::array<uint8_t, kMaxTones> degree{};
    /// Semitones (-2..+1) of each tone against the scale of the mode (natural minor in minor).
    std::array<int8_t, kMaxTones> alteration{};
    uint8_t chord_type = 0;
    /// Short name, NUL-terminated, the rest NUL; may be empty.
    std::array<char, kNameSize> name{};

    /// The name up to its terminating NUL.
    std::string_view GetName() const;

    bool operator==(const AkkordschemaEintrag& other) const = default;
};

/// The chords of one schema in one mode, as 60 rows of which the first `GetCount` are in force.
/// The position of a chord is its identity everywhere: harmonies, chord statistics and the units of
/// the harmony networks refer to entries by index, so the order of the rows never changes.
/// Working and analysis contexts embed one table by value; it owns nothing and copies as bytes.
class Akkordschema {
public:
    static constexpr int kRowCount = 60;

    // Schema numbers, as the style catalogue and the analysis number them.
    static constexpr int kBaroque = 0;
    static constexpr int kRomantic = 1;
    static constexpr int kClassical = 2;
    static constexpr int kJazz = 3;

    /// An empty inventory: schema 0, count 0, every row zero.
    Akkordschema() = default;

    /// Stores the schema number for the next `Build`.
    Akkordschema& SetSchema(int schema);
    /// Rewrites all rows and the count for the stored schema and the mode (0 major, else minor).
    /// A schema without a table for the mode (Romantic in minor, an unknown number) leaves the
    /// inventory empty rather than keeping the rows of an earlier build.
    void Build(int minor);

    /// Row n; a negative n gives row 0 and an n past the last row gives the last row.
    const AkkordschemaEintrag& GetEntry(int n) const;
    const AkkordschemaEintrag& operator[](int n) const { return GetEntry(n); }

    /// The harmony-symbol fields that name entry n of the stored schema in the given mode.
    /// `zusatzton` is the added-tone class (0 ninth, 1 fourth, 2 sixth, 3 seventh, 4 none).
    /// Sets `tonartindex` to -1. Schemas 0-2 write the function-theory fields, schema 3 the jazz
    /// fields; an entry outside the schema's naming writes nothing more. Returns 1 when the entry
    /// has a name as a symbol; when both `function_type` and `jazz_base` are 0 afterwards it sets
    /// `function_type` to 1 (tonic) and returns 0.
    int GetFunktionFields(int n, uint8_t zusatzton, int minor, int& tonartindex, uint8_t& function_type,
                          uint8_t& parallel, uint8_t& inter, int8_t& jazz_base, int8_t& jazz_base_shift,
                          std::string& jazz_info1, std::string& jazz_info2) const;

    int GetSchema() const { return schema_; }
    /// Number of rows in force; rows from here on take part in no search, network or statistic.
    int GetCount() const { return count_; }

private:
    std::array<AkkordschemaEintrag, kRowCount> entries_{};
    int schema_ = 0;
    int count_ = 0;
};
