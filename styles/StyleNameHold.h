// The name of a style that this copy of the program analyses example scores for, held against the other
// running copies from before the analysis writes its first pattern file until the catalogue takes the
// analysed style.
#pragma once

#include "platform/SaveTarget.h"
#include "styles/HeldStyle.h"

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// The refusal of an analysis while another running copy of the program analyses a style of the same
/// name: "the style \"X\" is being analysed by another running copy of the program: give the style another
/// name or try again when it has finished"; for a style that keeps its name only the waiting helps, and
/// only it is offered.
std::string AnalysedElsewhereText(std::string_view styleName, bool nameMustBeFree);

/// Claims for this process the twins of the 16 pattern files of `styleName` in the networks folder
/// `folder` (ClaimTwin), which an analysis is about to write, all under the catalogue's lock
/// (CatalogueLock), so that of two running copies of the program analysing a style of one name only one
/// goes on, the changes of the catalogue that ended part-way settled first (SettleLeftPartWay), as every
/// change of the catalogue does. Refused, with nothing claimed: when a running process other than this one
/// claims one of those twins (AnalysedElsewhereText; a claims file that cannot be read, which only a crash of
/// the system leaves, holds nothing up); when `nameMustBeFree` (the style is being made under that name) and
/// the catalogue file lists a style of the name by now (TakenStyleNameText); when another style the catalogue
/// file lists owns one of the name's pattern files or nets (StyleNameClash: "B_test" beside "B", whose
/// test pattern file is B_test's training file; also a style listed again under the name that names one);
/// when `nameMustBeFree` and one of the name's pattern files or nets lies in the folder though no listed
/// style names it (UnlistedFileClash: a file of the user's); when the analysed entry `analysed` of a style
/// that keeps its name is no longer the one the name's files are written for (FirstOfNameProblem); when
/// a claim cannot be written down, naming the twin and why (an unclaimed twin could be taken by another
/// program's start); when the catalogue's lock cannot be taken (CatalogueLock::Problem). The claims last
/// until given up: ReleasePatternTwins, or the settling of a twin (ReplaceByTwin, DeleteTwin).
std::optional<std::string> ClaimPatternTwins(const std::string& folder, std::string_view styleName,
                                             bool nameMustBeFree, const HeldStyle& analysed = {});

/// Gives up this process's claims of the twins of `styleName`'s pattern files, but those of the pattern
/// files `kept`.
void ReleasePatternTwins(const std::string& folder, std::string_view styleName,
                         const std::set<std::string>& kept = {});

/// Whether the catalogue file of the networks folder `folder` lists a style named `styleName` as it reads
/// now (Stilliste::FileListsStyle).
bool CatalogueFileLists(const std::string& folder, std::string_view styleName);

/// The name a style window analyses a style under, held from before the analysis writes its first pattern
/// twin (Claim) until the window's change of the catalogue that takes the analysed style is made or given
/// up (Release, or the end of the hold): the twins of the name's pattern files stay claimed for this
/// process all along, also once the analysed patterns are in place, so that no other running copy of the
/// program analyses a style of that name meanwhile and puts its patterns in place over the ones this
/// copy's style is about to name. The window makes it before its dialog runs and keeps it past its
/// catalogue change; the dialog says whether the style is being made under its name. One analysis at a
/// time.
///
/// The hold also answers for the pattern files the analysis put in place where the networks folder held
/// no file (NotePlaced): when the change they were made for does not stand (refused because another
/// running copy renamed or removed the style meanwhile, or given up), they go again as the hold ends,
/// each only while no style the catalogue file lists names it and it is still the file put there, so that
/// no file of the refused change is left to block the name; a file that was there before is never
/// removed. KeepPatterns keeps them: the change stands, or the caller lists them itself.
class StyleNameHold {
public:
    StyleNameHold() = default;
    ~StyleNameHold() { Release(); }
    StyleNameHold(const StyleNameHold&) = delete;
    StyleNameHold& operator=(const StyleNameHold&) = delete;

    /// Whether the analysed style is being made under its name (New, Copy, the style assistant's first
    /// step for a new style, a rename): its analysis then goes on, and its patterns are put in place,
    /// only while the catalogue file lists no style of the name.
    void SetNameMustBeFree(bool mustBeFree) { mustBeFree_ = mustBeFree; }
    bool NameMustBeFree() const { return mustBeFree_; }
    /// The entry the analysis is for (the style window's line, as this copy listed it), for a style that
    /// keeps its name: its patterns are written, and put in place, only while the catalogue file lists it
    /// under its name as the first of the name (FirstOfNameProblem).
    void SetAnalysedEntry(HeldStyle analysed) { analysed_ = std::move(analysed); }
    const HeldStyle& AnalysedEntry() const { return analysed_; }

    /// ClaimPatternTwins of `styleName` with NameMustBeFree and the analysed entry, the claims of an earlier
    /// name given up first;
    /// the refusal, and then it holds nothing.
    std::optional<std::string> Claim(const std::string& folder, const std::string& styleName);
    /// Whether it holds the claims of a name.
    bool Holds() const { return holds_; }
    /// The pattern files `names` have just been put in place in the folder of the claims where it held no
    /// file (patternfiles::TakePatterns, under the catalogue's lock): they go again when the hold ends,
    /// unless KeepPatterns.
    void NotePlaced(const std::vector<std::string>& names);
    /// The patterns put in place stay when the hold ends: the change that lists them stands (also made in
    /// this copy's catalogue alone, its file not written), or the caller lists them itself.
    void KeepPatterns() { placed_.clear(); }
    /// Gives up the claims it holds, once the patterns put in place and not kept are removed again (also
    /// before the hold ends: then it holds nothing more).
    void Release();
    /// Ends the hold once the change the patterns are for has been made or refused: they stay when it
    /// stands (`changeStands`, KeepPatterns) and go when it does not, and the claims are given up. A
    /// caller settles before it shows what became of the change: a crash while the message is up would
    /// leave a refused change's patterns to block the name, and the claims would tell another copy the
    /// name is still being analysed.
    void Settle(bool changeStands) {
        if (changeStands) {
            KeepPatterns();
        }
        Release();
    }

private:
    /// Under the catalogue's lock, the placed files that no style the catalogue file lists names and that
    /// are still the files put there removed; nothing when the lock cannot be taken or the file read.
    void RemovePlaced();

    bool mustBeFree_ = false;
    HeldStyle analysed_;
    bool holds_ = false;
    std::string folder_;
    std::string name_;
    std::vector<std::pair<std::string, platform::FileIdentity>> placed_;
};
