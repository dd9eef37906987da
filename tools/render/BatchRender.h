#pragma once

#include "RenderJob.h"

#include <ostream>

namespace tinplate::render
{

/** Renders every batch input into options.outDir, one output per input named after it, on
    options.jobs worker threads (one per core when 0). Each file gets a fresh processor on its worker, so
    a render never depends on which worker took it or what that worker rendered before. Finished files
    are listed on `out`; each bad input is reported by name on `err` while the others still render. With
    showProgress, a progress line (files done, seconds of audio, speed) is kept up to date on `err`.
    Returns the number of inputs that failed, or -1 when nothing could start. */
int runBatch (const RenderOptions& options, std::ostream& out, std::ostream& err, bool showProgress);

} // namespace tinplate::render
