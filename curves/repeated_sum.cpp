#include "curves/repeated_sum.h"

#include <cfloat>
#include <cmath>

namespace velmora::plot {

namespace {

// The doubles between two powers of two are the multiples of one spacing, 2^53 of them.
constexpr double kMultiplesInBinade = 9007199254740992.0; // 2^53

// One addition; false when it left the sum as it was, as every later one then does too.
bool addOnce(double& sum, double addend, std::uint64_t& count)
{
    const double next = sum + addend;
    --count;
    if (next == sum || (std::isnan(next) && std::isnan(sum)))
        return false;
    sum = next;
    return true;
}

// The additions that stay inside the binade of sum with the same increment, all at once;
// sum has just been reached by an addition of that increment (from previous).
void crossBinade(double& sum, double previous, double addend, std::uint64_t& count)
{
    int exponent = 0;
    std::frexp(sum, &exponent);
    const double spacing = std::ldexp(1.0, exponent - 53);
    const double increment = (sum - previous) / spacing;
    const double at = sum / spacing;
    // A few increments and addends short of the next power of two, where the spacing doubles
    // and the additions go one by one again.
    const double room = kMultiplesInBinade - 4.0 * (addend / spacing) - 4.0 * increment - 4.0;
    if (previous < std::ldexp(1.0, exponent - 1) || room <= at)
        return;
    const double whole = std::floor((room - at) / increment);
    const std::uint64_t jumps =
        whole < static_cast<double>(count) ? static_cast<std::uint64_t>(whole) : count;
    sum = std::ldexp(at + static_cast<double>(jumps) * increment, exponent - 53);
    count -= jumps;
}

double positiveSum(double sum, double addend, std::uint64_t count)
{
    while (count > 0) {
        if (sum < DBL_MIN || count < 3) {
            if (!addOnce(sum, addend, count))
                return sum;
            continue;
        }
        // Two additions: from the second on, the increment holds through the binade.
        if (!addOnce(sum, addend, count))
            return sum;
        const double previous = sum;
        if (!addOnce(sum, addend, count))
            return sum;
        crossBinade(sum, previous, addend, count);
    }
    return sum;
}

} // namespace

double repeatedSum(double start, double addend, std::uint64_t count)
{
    // Rounding to nearest is symmetric: a sum of negative numbers is the negated sum of their
    // magnitudes.
    if (std::isfinite(start) && std::isfinite(addend)) {
        if (start >= 0 && addend > 0)
            return positiveSum(start, addend, count);
        if (start <= 0 && addend < 0)
            return -positiveSum(-start, -addend, count);
    }
    // Infinities, NaNs, a zero addend or mixed signs: none of them comes from a run, and each
    // settles within a few additions or changes the sum at every one.
    double sum = start;
    while (count > 0 && addOnce(sum, addend, count)) {
    }
    return sum;
}

} // namespace velmora::plot
