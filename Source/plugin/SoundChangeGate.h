#pragma once

#include "engine/SwitchingEngine.h"

#include <atomic>
#include <cstdint>

namespace tinplate
{

/** What the message thread does to the sound, as the audio thread learns it once per block: a preset being
    put in place holds the sound as it was (its values arrive one parameter at a time), and once it is in
    place the engine fades to it; a saved state put in place cuts to it, as a restore always has. Changes
    that begin and end between two blocks count as one. Lock-free on both sides. */
class SoundChangeGate
{
public:
    enum class Kind
    {
        preset,
        restore
    };

    // Message thread.
    void begin (Kind kind) noexcept
    {
        if (kind == Kind::restore)
            restores.fetch_add (1);
        started.fetch_add (1);
    }

    /** Ends the change begun last; one without a beginning is ignored. */
    void end() noexcept
    {
        if (finished.load() != started.load())
            finished.fetch_add (1);
    }

    // Audio thread.
    SwitchingEngine::Change poll() noexcept
    {
        const auto done = finished.load();
        if (started.load() != done)
            return SwitchingEngine::Change::hold;
        if (done == seenFinished)
            return SwitchingEngine::Change::none;
        seenFinished = done;
        const auto restored = restores.load();
        if (restored == seenRestores)
            return SwitchingEngine::Change::fade;
        seenRestores = restored;
        return SwitchingEngine::Change::cut;
    }

private:
    std::atomic<uint32_t> started { 0 }, finished { 0 }, restores { 0 };
    uint32_t seenFinished = 0, seenRestores = 0; // the audio thread's own
};

} // namespace tinplate
