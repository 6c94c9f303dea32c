#pragma once
// A small deterministic generator (splitmix64): the same sequence on every
// machine and compiler, unlike the standard distributions.
#include <cstdint>

namespace kvt::gen {

class Random {
public:
    explicit Random(std::uint64_t seed) : m_state(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // 0 <= result < n
    int below(int n) { return n <= 0 ? 0 : int(next() % std::uint64_t(n)); }
    // lo <= result <= hi
    int between(int lo, int hi) { return lo + below(hi - lo + 1); }
    bool percent(int p) { return below(100) < p; }
    template <typename T, std::size_t N>
    const T &pick(const T (&items)[N]) {
        return items[below(int(N))];
    }

private:
    std::uint64_t m_state;
};

} // namespace kvt::gen
