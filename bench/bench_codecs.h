// The three Flate libraries alone, each compressing a list of buffers (the
// page contents of a document) one zlib stream per buffer, every buffer in
// one call with an output buffer of the worst-case size: what the library's
// compression modes are measured against.
#ifndef FOLVANE_BENCH_CODECS_H
#define FOLVANE_BENCH_CODECS_H

#include "bench_support.h"

#include <isa-l/igzip_lib.h>
#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace benchsupport {

struct codec_result {
    double seconds;
    long long bytes;
};

// zlib at a level (6 is the default level, -1), deflateInit once per buffer
// as a program without a pool of states does.
inline codec_result zlib_alone(const std::vector<std::string>& contents, int level)
{
    std::vector<unsigned char> out;
    long long total = 0;
    auto t0 = std::chrono::steady_clock::now();
    for (const std::string& c : contents) {
        uLongf n = compressBound(static_cast<uLong>(c.size()));
        out.resize(n);
        if (compress2(out.data(), &n, reinterpret_cast<const Bytef*>(c.data()),
                      static_cast<uLong>(c.size()), level) != Z_OK)
            throw std::runtime_error("compress2");
        total += static_cast<long long>(n);
    }
    return codec_result{seconds_since(t0), total};
}

// libdeflate at a level, one compressor for all buffers.
inline codec_result libdeflate_alone(const std::vector<std::string>& contents, int level)
{
    std::vector<unsigned char> out;
    long long total = 0;
    auto t0 = std::chrono::steady_clock::now();
    libdeflate_compressor* c = libdeflate_alloc_compressor(level);
    if (!c)
        throw std::runtime_error("libdeflate_alloc_compressor");
    for (const std::string& s : contents) {
        out.resize(libdeflate_zlib_compress_bound(c, s.size()));
        std::size_t n = libdeflate_zlib_compress(c, s.data(), s.size(), out.data(), out.size());
        if (n == 0)
            throw std::runtime_error("libdeflate_zlib_compress");
        total += static_cast<long long>(n);
    }
    libdeflate_free_compressor(c);
    return codec_result{seconds_since(t0), total};
}

// ISA-L's igzip at a level (0 to 3) with the zlib wrapper, one level buffer
// for all buffers.
inline codec_result isal_alone(const std::vector<std::string>& contents, int level)
{
    static const std::uint32_t level_sizes[] = {ISAL_DEF_LVL0_DEFAULT, ISAL_DEF_LVL1_DEFAULT,
                                                ISAL_DEF_LVL2_DEFAULT, ISAL_DEF_LVL3_DEFAULT};
    std::vector<unsigned char> level_buf(level_sizes[level]);
    std::vector<unsigned char> out;
    long long total = 0;
    auto t0 = std::chrono::steady_clock::now();
    isal_zstream zs;
    for (const std::string& s : contents) {
        isal_deflate_init(&zs);
        zs.level = static_cast<std::uint32_t>(level);
        zs.level_buf = level_buf.data();
        zs.level_buf_size = static_cast<std::uint32_t>(level_buf.size());
        zs.gzip_flag = IGZIP_ZLIB;
        zs.end_of_stream = 1;
        zs.flush = NO_FLUSH;
        out.resize(s.size() + s.size() / 8 + 1024);
        zs.next_in = reinterpret_cast<std::uint8_t*>(const_cast<char*>(s.data()));
        zs.avail_in = static_cast<std::uint32_t>(s.size());
        zs.next_out = out.data();
        zs.avail_out = static_cast<std::uint32_t>(out.size());
        if (isal_deflate(&zs) != COMP_OK || zs.internal_state.state != ZSTATE_END)
            throw std::runtime_error("isal_deflate");
        total += static_cast<long long>(zs.total_out);
    }
    return codec_result{seconds_since(t0), total};
}

// The best of reps runs of f (the machine is shared: other work only ever
// adds time).
template <class F>
codec_result best_of(int reps, F f)
{
    codec_result best{1e30, 0};
    for (int r = 0; r < reps; ++r) {
        codec_result one = f();
        best.bytes = one.bytes;
        best.seconds = std::min(best.seconds, one.seconds);
    }
    return best;
}

// Prints one line per library and level on the contents, in the same
// layout as the library's lines.
inline void print_codecs(const std::vector<std::string>& contents, int reps)
{
    struct row {
        const char* name;
        int level;
        codec_result (*run)(const std::vector<std::string>&, int);
    };
    const row rows[] = {
        {"zlib", 6, zlib_alone},
        {"zlib", 1, zlib_alone},
        {"libdeflate", 6, libdeflate_alone},
        {"libdeflate", 5, libdeflate_alone},
        {"libdeflate", 4, libdeflate_alone},
        {"libdeflate", 1, libdeflate_alone},
        {"isa-l", 3, isal_alone},
        {"isa-l", 1, isal_alone},
    };
    for (const row& r : rows) {
        codec_result c = best_of(reps, [&] { return r.run(contents, r.level); });
        std::printf("  %-10s level %d alone: %8.3f s, %9.3f MB\n", r.name, r.level, c.seconds,
                    c.bytes / 1e6);
    }
}

}  // namespace benchsupport

#endif
