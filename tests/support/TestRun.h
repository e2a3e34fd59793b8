// The end of a test program's run: GoogleTest's result, with a run that skipped cases told apart.
#pragma once

namespace varnel::test {

// Runs the selected tests (after GoogleTest has read its flags) and returns the program's exit status:
// 0 when every case passed, VARNEL_TEST_SKIPPED_EXIT_CODE when none failed and some were skipped, so
// that CTest, which runs a whole suite in one process, still reports a skip; otherwise GoogleTest's
// failure status. With VARNEL_TEST_CASES_APART set in the environment (CTest then reads every case's
// result from GoogleTest's XML report), 0 unless something failed outside the cases; with
// VARNEL_TEST_WHOLE_PROGRAM set (CTest's run of a whole program), 0 when no case failed.
int RunSelectedTests();

// Points TMPDIR, where the tests make their temporary folders (std::filesystem::temp_directory_path),
// at the memory file system /dev/shm when TMPDIR is not set and /dev/shm is a memory file system with
// room to spare. The code under test flushes what it writes (fsync, syncfs) as it must for a user's
// files, and on a busy machine a flush of the disk waits for what every other process wrote, seconds
// at a time; in memory the same calls are made and return at once. No test cuts the power, so a flush
// changes nothing a test looks at. Child processes the tests start inherit the setting. Called by the
// test programs' main functions before anything else.
void KeepTemporaryFoldersInMemory();

// Keeps the priority of the program's threads as it is (platform::KeepThreadPriorities, which the
// benchmark programs call too): the program lowers its main thread at its shutdown and runs style
// training in the idle class, and a test program runs both many times and goes on with further cases
// and child programs, which inherit the priority and the variable. RunSelectedTests fails a run whose
// main thread ends at another priority than it started with (platform::ThreadPriorityCheck). Called by
// the test programs' main functions before anything else.
void KeepThreadPriority();

} // namespace varnel::test
