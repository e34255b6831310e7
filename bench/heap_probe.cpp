// Loaded into a program with LD_PRELOAD by bench/memory_cycles.py: the
// bytes the program holds in live allocations (malloc's in-use bytes, of
// every arena and of the blocks it maps by themselves), written to the file
// HEAP_PROBE_OUT once for every line read from the FIFO HEAP_PROBE_IN. A
// thread of its own answers, so the program's event loop is not touched.

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

void Answer(const char* in, const char* out)
{
    FILE* requests = std::fopen(in, "r");
    if (requests == nullptr)
        return;
    char line[64];
    while (std::fgets(line, sizeof line, requests) != nullptr) {
        const struct mallinfo2 info = mallinfo2();
        // Written aside and renamed, so that the reader never sees half.
        char aside[4096];
        std::snprintf(aside, sizeof aside, "%s.new", out);
        if (FILE* answer = std::fopen(aside, "w")) {
            std::fprintf(answer, "%zu\n", info.uordblks + info.hblkhd);
            std::fclose(answer);
            std::rename(aside, out);
        }
    }
    std::fclose(requests);
}

[[gnu::constructor]] void Start()
{
    const char* in = std::getenv("HEAP_PROBE_IN");
    const char* out = std::getenv("HEAP_PROBE_OUT");
    if (in != nullptr && out != nullptr)
        std::thread(Answer, in, out).detach();
}

} // namespace
