#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

/** Conversions between dB and linear gain for the audio path and its meters. Each caller keeps
    its own precision and floors; the rules themselves are written once, here. */
namespace GainMath
{
/** The linear gain of a level in dB: 0 at or below -100 dB, where the audio path treats a gain
    as silence. The caller names the precision (gainFromDb<double> (x)): a float parameter on
    a double path must not slip into single precision by deduction. */
template <typename Value>
Value gainFromDb (typename std::common_type<Value>::type db) noexcept
{
    return db <= Value (-100) ? Value (0) : std::pow (Value (10), db / Value (20));
}

/** The level in dB of a linear magnitude, in double precision: silenceDb for a magnitude at or
    below silentGain (and for NaN), otherwise 20 log10 of it, never below floorDb. */
inline double dbFromGain (double gain, double silentGain, double silenceDb,
                          double floorDb = std::numeric_limits<double>::lowest()) noexcept
{
    if (!(gain > silentGain))
        return silenceDb;

    return std::max (20.0 * std::log10 (gain), floorDb);
}
} // namespace GainMath
