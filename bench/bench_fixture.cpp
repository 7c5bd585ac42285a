// Writes the start-up bank and a settings file naming it into a folder, for the memory
// benchmark that runs the real program beside them.
#include "bench_data.h"

#include <cstdio>

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_fixture <folder>\n");
        return 1;
    }
    quillon::bench::WriteStartupFixture(argv[1]);
    return 0;
}
