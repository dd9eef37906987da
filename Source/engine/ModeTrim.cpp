/*
 * Turns a mode's registry row into a linear output gain: either the row's fixed gain, or a dB
 * curve read at one settings dial, then scaled and offset. TrimInputs caches the row and looks it
 * up again only when the engine mode or math operation changes.
 */
#include "engine/ModeTrim.h"

#include <algorithm>
#include <cmath>

namespace tinplate
{
namespace
{
// Trim in dB at dial 0, 25, 50, 75 and 100, interpolated linearly.
float interpolateTrim (const float (&table)[5], float dial) noexcept
{
    // x is the dial over 25, clamped to 0..4.
    const float x = std::clamp (0.04f * dial, 0.0f, 4.0f);
    // k is capped at 3 so that k + 1 stays inside the table. For example, dial 60 gives x = 2.4
    // and k = 2, weighting table[3] by 0.4. Dial 100 gives k = 3 with a fraction of 1, which is
    // table[4].
    const int k = std::min (static_cast<int> (x), 3);
    return table[k] + (table[k + 1] - table[k]) * (x - static_cast<float> (k));
}

float trimDialValue (TrimDial dial, const EngineSettings& s) noexcept
{
    switch (dial)
    {
        case TrimDial::driveAmount: return s.drive.drvAmount;
        case TrimDial::spectralGateDrive: return s.spectralGate.sgDistortion;
        case TrimDial::none: break;
    }
    // A row with no dial reads its curve at 0.
    return 0.0f;
}

float trimOfRow (const BlendModeRow* row, const EngineSettings& s) noexcept
{
    // Engine modes without a row get unity gain.
    if (row == nullptr)
        return 1.0f;
    const auto& trim = row->trim;
    if (trim.kind == TrimRule::Kind::gain)
        return trim.gain;
    const float db = interpolateTrim (trim.curveDb, trimDialValue (trim.dial, s));
    // Converts dB to linear amplitude.
    return std::pow (10.0f, (trim.scale * db + trim.offsetDb) / 20.0f);
}
} // namespace

float modeTrimGain (int engineMode, const EngineSettings& s) noexcept
{
    return trimOfRow (rowFor (engineMode, s.math.mathOp), s);
}

bool TrimInputs::follow (int newEngineMode, const EngineSettings& s) noexcept
{
    bool moved = false;
    // The row lookup repeats only on a mode or operation change.
    if (newEngineMode != engineMode || s.math.mathOp != mathOp)
    {
        engineMode = newEngineMode;
        mathOp = s.math.mathOp;
        row = rowFor (engineMode, mathOp);
        moved = true;
    }
    const float newDial = row != nullptr ? trimDialValue (row->trim.dial, s) : 0.0f;
    // An exact float comparison, so any dial movement reports a possible change.
    moved = moved || newDial != dial;
    dial = newDial;
    return moved;
}

float TrimInputs::gain (const EngineSettings& s) const noexcept
{
    return trimOfRow (row, s);
}

} // namespace tinplate
