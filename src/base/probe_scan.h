#pragma once

#include <bit>
#include <cstddef>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace velmar {

// Where probe bytes stand in a line, found in the same pass as its end:
// ascending offsets, at most kMax of them; `more` when there were further
// ones, or none were looked for.
struct ProbeHits {
    static constexpr std::size_t kMax = 24;
    std::size_t count = 0;
    bool more = false;
    std::size_t at[kMax];
};

inline void RecordProbe(ProbeHits& hits, std::size_t at) noexcept
{
    if (hits.count < ProbeHits::kMax)
        hits.at[hits.count++] = at;
    else
        hits.more = true;
}

// The first CR in [p, end), or null; the bytes of `probe` before it go into
// `hits` as offsets from `line` (a probe that is CR itself never does). One
// pass over the bytes for all of them, 16 at a time where the processor
// compares so many at once.
inline const char* ScanProbes(const char* p, const char* end, const char* line, const char (&probe)[3],
                              ProbeHits& hits) noexcept
{
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i a = _mm_set1_epi8(probe[0]);
    const __m128i b = _mm_set1_epi8(probe[1]);
    const __m128i c = _mm_set1_epi8(probe[2]);
    while (end - p >= 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i any =
            _mm_or_si128(_mm_cmpeq_epi8(v, a), _mm_or_si128(_mm_cmpeq_epi8(v, b), _mm_cmpeq_epi8(v, c)));
        auto mask = static_cast<unsigned>(_mm_movemask_epi8(any));
        const auto crs = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        if (crs != 0)
            mask &= (crs & -crs) - 1;  // the probes before the first CR
        for (; mask != 0; mask &= mask - 1)
            RecordProbe(hits, static_cast<std::size_t>(p + std::countr_zero(mask) - line));
        if (crs != 0)
            return p + std::countr_zero(crs);
        p += 16;
    }
#endif
    for (; p < end; ++p) {
        if (*p == '\r')
            return p;
        if (*p == probe[0] || *p == probe[1] || *p == probe[2])
            RecordProbe(hits, static_cast<std::size_t>(p - line));
    }
    return nullptr;
}

}  // namespace velmar
