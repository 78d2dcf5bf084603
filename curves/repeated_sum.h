#pragma once

#include <cstdint>

namespace velmora::plot {

// start + addend + addend + ... (count additions), each rounded to the nearest double as a
// loop that adds addend once a step rounds it: the weight angle a blend run reaches at a
// step, found without the run's additions.
//
// Between two powers of two a double's spacing u is fixed, so adding the same addend to a
// multiple of u gives the same multiple of u each time, except that a sum exactly halfway
// between two multiples goes to the even one; from the second addition on, even that
// increment stays the same. So the sum moves through each binade in equal increments, which
// are taken all at once, and only the few additions near the binade's edges one by one.
// A run of a thousand million steps is then reached in a few hundred additions.
double repeatedSum(double start, double addend, std::uint64_t count);

} // namespace velmora::plot
