// bench_inspect_document PATH: writes the store benchmarks' document of
// 1,000,000 values to PATH for bench_inspect.sh.

#include "benchdocument.h"

#include <cstdio>

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::fputs("usage: bench_inspect_document PATH\n", stderr);
        return 1;
    }
    if (!writeBenchDocument(argv[1])) {
        std::fprintf(stderr, "bench_inspect_document: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("%ld\n", kBenchValues);
    return 0;
}
