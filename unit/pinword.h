#pragma once
// Small pieces the real unit backends share.

#include <algorithm>
#include <chrono>
#include <cstdint>

namespace unit {

// Largest report either backend reads.
constexpr int kMaxReport = 64;

// The pin word from port bytes, port 0 in the low byte; ports the chip does
// not report (an IO-Warrior 24 has two) read as 0xff, like unconnected inputs.
inline std::uint32_t pinWord(const std::uint8_t *bytes, int length)
{
    std::uint32_t value = 0xffffffff;
    for (int i = 0; i < std::min(length, 4); ++i)
        value = (value & ~(0xffu << (8 * i))) | std::uint32_t(bytes[i]) << (8 * i);
    return value;
}

// Milliseconds of the steady clock: the backends' default for timing rescans.
inline double steadyMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

} // namespace unit
