// bench_million_values PATH: writes the store benchmarks' document of
// 1,000,000 values to PATH for bench_store_json.sh.

#include "benchdocument.h"

#include <cstdio>

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::fputs("usage: bench_million_values PATH\n", stderr);
        return 1;
    }
    if (!writeBenchDocument(argv[1])) {
        std::fprintf(stderr, "bench_million_values: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%ld\n", kBenchValues);
    return 0;
}
