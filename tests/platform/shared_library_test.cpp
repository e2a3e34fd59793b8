/*
 * Loads a small library built for the tests, calls its one function, and follows the handle
 * through a move and a close. A second test gives Open paths it must refuse.
 */
#include "platform/SharedLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

namespace {

const std::filesystem::path kFixture = VARNEL_SHARED_FIXTURE;

TEST(SharedLibraryTest, LoadsByAbsolutePathAndFindsSymbols) {
    platform::SharedLibrary lib;
    ASSERT_TRUE(lib.Open(kFixture)) << lib.Error();
    auto* answer = reinterpret_cast<int (*)()>(lib.Symbol("varnel_fixture_answer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(lib.Symbol("no_such_entry"), nullptr);
    // The failed lookup leaves its reason here but does not close the library, which the move
    // below still needs open.
    EXPECT_FALSE(lib.Error().empty());

    platform::SharedLibrary moved = std::move(lib);
    EXPECT_TRUE(moved.IsOpen());
    EXPECT_FALSE(lib.IsOpen()); // a moved-from library holds nothing
    moved.Close();
    EXPECT_FALSE(moved.IsOpen());
    EXPECT_EQ(moved.Symbol("varnel_fixture_answer"), nullptr);
}

TEST(SharedLibraryTest, RefusesRelativeAndMissingFiles) {
    platform::SharedLibrary lib;
    EXPECT_FALSE(lib.Open(kFixture.filename()));
    // The wording shows that the bare file name was refused for its form, not after a search.
    EXPECT_NE(lib.Error().find("absolute"), std::string::npos);
    EXPECT_FALSE(lib.Open(kFixture.parent_path() / "no-such-library.so"));
    EXPECT_FALSE(lib.Error().empty());
    EXPECT_FALSE(lib.IsOpen());
}

} // namespace
