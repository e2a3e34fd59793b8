// The installer's own texts by id, and the formatting of texts with placeholders.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vandre {

/// Ids of the texts the installer shows or logs (own table, or the support library when launched).
enum TextId : int {
    kTextTitle = 104,
    kTextSeparator = 124,
    kTextInfo = 500,
    kTextClose = 501,
    kTextLogHeader = 502,
    kTextCreditFirst = 503,
    kTextCreditSecond = 504,
    kTextAbout = 505,
    kTextNotNewer = 506,
    kTextNoMemory = 507,
    kTextEntryMissing = 508,
    kTextCannotDelete = 509,
    kTextRootFound = 510,
    kTextRootNotFound = 511,
    kTextFindingRoot = 512,
    kTextUnknown = 513,
    kTextInstallingProgramFiles = 514,
    kTextWorkingOn = 515,
    kTextInUse = 516,
    kTextFileMissing = 517,
    kTextNotComplete = 518,
    kTextInstalled = 519,
    kTextCopyFailed = 520,
    kTextComplete = 521,
    kTextRunning = 522,
    kTextRegistryError = 523,
    kTextRegistryStart = 524,
    kTextAddingValue = 525,
    kTextFinished = 526,
    kTextCallerNotStarted = 527,
    kTextDeleted = 528,
    kTextFolderCreated = 529,
    kTextFolderDeleted = 530,
    kTextDeletingValue = 531,
    kTextDeletingKey = 532,
    kTextDone = 533,
    kTextAddingKey = 534,
    kTextDataFilesStart = 535,
    kTextInstallingUserFiles = 536,
    kTextDataEntry = 537,
    kTextBackupFailed = 538,
    kTextBackingUp = 539,
    kTextFolderDeletedWithBackup = 540,
    kTextFolderMissing = 541,
    kTextRestoreInfo = 542,
    kTextRestoreComplete = 543,
    kTextRestoreNotComplete = 544,
    kTextRestoringFiles = 545,
    kTextRestoreFailed = 546,
    kTextRestored = 547,
    kTextDeletionsStart = 548,
    kTextDeleteFailed = 549,
    kTextRemoved = 550,
    kTextBackupMade = 551,
    kTextRestoreNotNeeded = 552,
    kTextCopyLog = 553,
    kTextNotOwnRoot = 560,
    kTextRunAsRoot = 561,
    kTextDescriptionUnusable = 562,
    kTextRunError = 563,
    kTextBackupFolder = 564,
    kTextHowToUndo = 565,
    kTextNoBackupFolder = 566,
    kTextUserFileKept = 567,
    kTextUserFolderKept = 568,
    kTextUserVersionStays = 569,
    kTextNothingToRestore = 570,
    kTextAlreadyInPlace = 571,
    kTextAlreadyGone = 572,
    kTextStart = 1001,
    kTextVersionLine = 1002,
};

/// The text of id in the installer's own (German) table; empty for an id it does not hold.
std::string OwnText(int id);

/// The format with each "%s" replaced by the next value in turn (a missing value by nothing) and "%%"
/// by "%"; every other character stays. Texts may come from the support library, so they are never
/// handed to printf.
std::string FormatText(std::string_view format, std::initializer_list<std::string_view> values);

/// A line of the log: the format with each "%s" replaced by the next value, its own characters cut
/// after maxCharacters while the values (paths, names, reasons) stay whole, each cut to at most
/// maxValueBytes (at a character boundary), so that a path the line names is never cut.
std::string FormatLogLine(std::string_view format, std::initializer_list<std::string_view> values,
                          std::size_t maxCharacters, std::size_t maxValueBytes);

/// The text cut to at most maxBytes bytes, never inside a UTF-8 character.
std::string CutToBytes(std::string_view text, std::size_t maxBytes);

/// True when part occurs in text, ASCII letters compared without regard to case.
bool ContainsIgnoringAsciiCase(std::string_view text, std::string_view part);

} // namespace vandre
