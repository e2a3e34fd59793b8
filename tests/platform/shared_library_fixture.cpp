// A tiny library for the shared-library tests: one exported function.
extern "C" int varnel_fixture_answer() {
    return 42;
}
