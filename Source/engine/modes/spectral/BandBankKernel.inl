// The band-bank loop, compiled once per instruction set: the including file defines `Ops` (vector type V,
// lane count `width` and the arithmetic) before including this inside its own namespace.

static void runKernel (const BandBankRun& r) noexcept
{
    constexpr int w = Ops::width;
    const int n = r.numSamples;
    std::fill (r.lanes, r.lanes + n * w, 0.0f);

    const auto attack = Ops::set1 (r.attack);
    const auto release = Ops::set1 (r.release);

    // Two vectors of bands in flight hide the latency of each band's recursion.
    for (int band = 0; band < r.numBands; band += 2 * w)
    {
        const int p = band, q = band + w;
        const auto b0p = Ops::load (r.b0 + p), b0q = Ops::load (r.b0 + q);
        const auto a1p = Ops::load (r.a1 + p), a1q = Ops::load (r.a1 + q);
        const auto a2p = Ops::load (r.a2 + p), a2q = Ops::load (r.a2 + q);
        const auto emp = Ops::load (r.emphasis + p), emq = Ops::load (r.emphasis + q);
        auto y1p = Ops::load (r.y1 + p), y1q = Ops::load (r.y1 + q);
        auto y2p = Ops::load (r.y2 + p), y2q = Ops::load (r.y2 + q);
        auto ep = Ops::load (r.envelope + p), eq = Ops::load (r.envelope + q);

        for (int t = 0; t < n; ++t)
        {
            const auto x = Ops::set1 (r.excitation[t]);
            const auto op = Ops::mulSub (a2p, y2p, Ops::mulSub (a1p, y1p, Ops::mul (b0p, x)));
            const auto oq = Ops::mulSub (a2q, y2q, Ops::mulSub (a1q, y1q, Ops::mul (b0q, x)));
            y2p = y1p;
            y1p = op;
            y2q = y1q;
            y1q = oq;

            const auto mp = Ops::abs (op), mq = Ops::abs (oq);
            ep = Ops::mulAdd (Ops::sub (mp, ep), Ops::selectGreater (mp, ep, attack, release), ep);
            eq = Ops::mulAdd (Ops::sub (mq, eq), Ops::selectGreater (mq, eq, attack, release), eq);

            float* lane = r.lanes + t * w;
            auto acc = Ops::load (lane);
            acc = Ops::mulAdd (Ops::mul (op, ep), emp, acc);
            acc = Ops::mulAdd (Ops::mul (oq, eq), emq, acc);
            Ops::store (lane, acc);
        }

        Ops::store (r.y1 + p, y1p);
        Ops::store (r.y1 + q, y1q);
        Ops::store (r.y2 + p, y2p);
        Ops::store (r.y2 + q, y2q);
        Ops::store (r.envelope + p, ep);
        Ops::store (r.envelope + q, eq);
    }

    for (int t = 0; t < n; ++t)
    {
        const float* lane = r.lanes + t * w;
        float s = 0.0f;
        for (int k = 0; k < w; ++k)
            s += lane[k];
        r.sums[t] = s;
    }
}
