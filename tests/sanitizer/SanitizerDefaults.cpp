// Sanitizer settings compiled into the sanitizer build's tests and driver, so that every run sees
// them, however it was started (ctest, a test's own child driver, or by hand).
extern "C" {

const char* __asan_default_options() {
    return "detect_leaks=1:abort_on_error=0";
}

const char* __lsan_default_options() {
    return "suppressions=" ABCPLAY_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

const char* __ubsan_default_options() {
    return "print_stacktrace=1:halt_on_error=1";
}
}
