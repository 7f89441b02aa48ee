// A module for the loading tests: two exports and nothing that would pin it in memory.

extern "C" __attribute__((visibility("default"))) int wintest_answer() {
    return 42;
}

extern "C" __attribute__((visibility("default"))) int wintest_twice(int value) {
    return 2 * value;
}
