// The command line of the data build.
#include "tools/styledata/DataBuildOptions.h"

#include <charconv>
#include <string_view>
#include <system_error>
#include <type_traits>

namespace {

/// A whole decimal number in [low, high]; none otherwise.
std::optional<long long> ParseNumber(std::string_view text, long long low, long long high) {
    // std::from_chars takes no leading space or plus sign and reports an overflow as an error. It
    // stops at the first character that is no digit, so "12x" gives 12 without an error and only
    // the check of the end pointer refuses it.
    long long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

} // namespace

const char* DataBuildUsage() {
    return "usage: styledata --corpus <chorale folder> --out <networks folder> [--jobs n] [--seed n]\n"
           "                 [--only styles|variations] [--validate] [--style-epochs n] [--style-hidden n]\n"
           "                 [--style-decay thousandths] [--variation-decay thousandths]\n"
           "                 [--variation-epochs n] [--variation-hidden n]\n"
           "                 [--own-choices rounds --cadences <Kadenz.txt> [--from-round n]\n"
           "                  [--choices-from <networks folder>]...]\n";
}

// Fields are written as the arguments are read, so after a false return the options can be partly
// filled. A repeated option overwrites its earlier value, except --choices-from, which collects
// its folders in the order given.
bool ReadDataBuildOptions(int argc, const char* const* argv, DataBuildOptions& options, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Handled before a value is fetched, as it is the one option without a value; in the chain
        // below it would swallow the next argument.
        if (option == "--validate") {
            options.validate = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = "option " + std::string(option) + " needs a value";
            return false;
        }
        const std::string_view value = argv[++i];
        // Stores the value in the target, or sets the error and leaves the target as it was.
        // Parsing in long long lets the whole 32-bit range of the seed, up to 4294967295, pass the
        // check. The ranges given must fit the target's type, since the cast checks nothing.
        const auto number = [&](long long low, long long high, auto& target) {
            const std::optional<long long> parsed = ParseNumber(value, low, high);
            if (!parsed) {
                error = "option " + std::string(option) + " needs a number from " + std::to_string(low) +
                        " to " + std::to_string(high);
                return false;
            }
            target = static_cast<std::remove_reference_t<decltype(target)>>(*parsed);
            return true;
        };
        bool ok = true;
        // Holds a number on its way to an optional field or to one in another unit: --style-decay
        // 1500 is read as 1500 and stored as 1.5. After a refused number it is still 0, and the
        // test of ok ends the reading.
        int parsed = 0;
        if (option == "--corpus") {
            options.corpus = std::filesystem::path(value);
        } else if (option == "--out") {
            options.out = std::filesystem::path(value);
        } else if (option == "--jobs") {
            ok = number(1, 256, options.jobs);
        } else if (option == "--seed") {
            ok = number(0, 4294967295LL, options.seed);
        } else if (option == "--own-choices") {
            ok = number(0, 10, options.ownChoiceRounds);
        } else if (option == "--from-round") {
            ok = number(1, 10, options.fromRound);
        } else if (option == "--choices-from") {
            options.choicesFrom.emplace_back(value);
        } else if (option == "--cadences") {
            options.cadences = std::filesystem::path(value);
        } else if (option == "--only") {
            // Both flags are assigned each time, so the last --only decides; a word that matches
            // neither leaves both false.
            options.styles = value == "styles";
            options.variations = value == "variations";
            if (!options.styles && !options.variations) {
                error = "--only takes styles or variations";
                return false;
            }
        } else if (option == "--style-epochs") {
            ok = number(1, 100000, parsed);
            options.styleEpochs = parsed;
        } else if (option == "--style-hidden") {
            ok = number(0, 1000, parsed);
            options.styleHidden = parsed;
        } else if (option == "--style-decay" || option == "--variation-decay") {
            // The learning-parameters dialog takes a style complexity from 0 to 5.
            ok = number(0, 5000, parsed);
            (option == "--style-decay" ? options.styleDecay : options.variationDecay) = parsed / 1000.0f;
        } else if (option == "--variation-epochs") {
            ok = number(1, 100000, parsed);
            options.variationEpochs = parsed;
        } else if (option == "--variation-hidden") {
            ok = number(0, 1000, parsed);
            options.variationHidden = parsed;
        } else {
            error = "unknown option " + std::string(option);
            return false;
        }
        if (!ok) {
            return false;
        }
    }
    // Needed options and combinations are checked after the loop, so the options may come in any
    // order.
    if (options.corpus.empty() || options.out.empty()) {
        error = "--corpus and --out are needed";
        return false;
    }
    if (options.ownChoiceRounds > 0 && (options.cadences.empty() || !options.styles)) {
        error = "--own-choices needs --cadences and the chorale styles";
        return false;
    }
    if (!options.choicesFrom.empty() && options.ownChoiceRounds == 0) {
        error = "--choices-from needs --own-choices";
        return false;
    }
    // Variations are on unless --only styles is given. Starting at round 3 of 2 is refused, and so
    // is a start round without --own-choices, as the round count is then 0.
    if (options.fromRound > 0 && (options.fromRound > options.ownChoiceRounds || options.variations)) {
        error = "--from-round needs --only styles and a round no later than --own-choices";
        return false;
    }
    return true;
}
