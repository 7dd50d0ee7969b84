#pragma once
// Output values, digit codes and the input-word rule of the I/O unit.
// An output value holds one byte per port, port 0 in the lowest byte; every
// port is active low.

#include <array>
#include <cstdint>

namespace unit {

// Seven-segment codes of port 2 (a 0 bit lights a segment, bit 7 is the point).
namespace digit {
constexpr std::uint8_t Zero = 0xc0;
constexpr std::uint8_t E = 0x86;
constexpr std::uint8_t A = 0x88;
constexpr std::uint8_t UpperRing = 0x9c;
constexpr std::uint8_t TwoBars = 0xc9;
// Digits 1 … 8 without and with decimal point, index n-1.
constexpr std::array<std::uint8_t, 8> Plain = {0xf9, 0xa4, 0xb0, 0x99, 0x92, 0x82, 0xd8, 0x80};
constexpr std::array<std::uint8_t, 8> WithPoint = {0x79, 0x24, 0x30, 0x19, 0x12, 0x02, 0x58, 0x00};
// The ring of the start page: one segment each, d, e, f, a, b, c.
constexpr std::array<std::uint8_t, 6> Ring = {0xf7, 0xef, 0xdf, 0xfe, 0xfd, 0xfb};
} // namespace digit

// Fixed output values.
constexpr std::uint32_t kShowSingle = 0xff86ffff;   // E, all off
constexpr std::uint32_t kShowOnline = 0xff9cffff;   // upper ring, all off
constexpr std::uint32_t kProgramEnd = 0xff88ffff;   // A, all off
constexpr std::uint32_t kAllOff = 0xffc0ffff;       // 0, all off
constexpr std::uint32_t kOnline3Connected = 0xffc9ffff; // two bars, all off
constexpr std::uint32_t kEverythingOff = 0xffffffff;    // initial state word

constexpr std::uint32_t composeValue(std::uint8_t port0, std::uint8_t port1, std::uint8_t port2,
                                     std::uint8_t port3)
{
    return std::uint32_t(port0) | std::uint32_t(port1) << 8 | std::uint32_t(port2) << 16
           | std::uint32_t(port3) << 24;
}
constexpr std::uint8_t port(std::uint32_t value, int index)
{
    return std::uint8_t(value >> (8 * index));
}
constexpr std::uint32_t withPort(std::uint32_t value, int index, std::uint8_t byte)
{
    return (value & ~(0xffu << (8 * index))) | std::uint32_t(byte) << (8 * index);
}

// The actuator byte with only actuator n (1 … 8) on.
constexpr std::uint8_t actuatorAlone(int n)
{
    return std::uint8_t(0xff & ~(1u << (n - 1)));
}

// Actuator n alone on in ports 1 and 3, digit n on the display, with or
// without point (key/sensor vs. mouse click in Einzelplatz1; Online1 commands).
constexpr std::uint32_t singleActuatorValue(int n, bool withPoint)
{
    const std::uint8_t bank = actuatorAlone(n);
    return composeValue(0xff, bank, withPoint ? digit::WithPoint[n - 1] : digit::Plain[n - 1],
                        bank);
}

// Ring step k (0 … 5): one segment lit, all outputs off.
constexpr std::uint32_t ringValue(int step)
{
    return composeValue(0xff, 0xff, digit::Ring[step], 0xff);
}

// The input-word rule: exactly one active sensor (active low in port 0)
// gives its number 1 … 8; any other pattern gives 0.
constexpr int singleActiveSensor(std::uint32_t inputWord)
{
    const std::uint8_t low = std::uint8_t(inputWord);
    for (int n = 1; n <= 8; ++n)
        if (low == actuatorAlone(n))
            return n;
    return 0;
}

} // namespace unit
