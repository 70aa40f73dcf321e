/*
 * Produces each output sample as a weighted sum of 24 input samples around its position, with the
 * weights taken from a table built once in the constructor. Input collects in a history that
 * survives between calls, so chunk borders leave no seam. Each call stops where the filter would
 * need input that has not arrived, and reset() starts a new stream with silence as its past.
 */
#include "voice/resampler.h"

#include <algorithm>
#include <cmath>

Resampler::Resampler(int fromRate, int toRate) : m_from(fromRate), m_to(toRate)
{
    // A little below the lower Nyquist frequency, so that the window's skirt stays under it.
    const double cutoff = 0.92 * std::min(1.0, double(toRate) / fromRate);
    constexpr double pi = 3.14159265358979323846;
    m_table.resize(Phases * 2 * HalfTaps);
    for (int phase = 0; phase < Phases; ++phase) {
        const double frac = double(phase) / Phases;
        for (int k = -HalfTaps + 1; k <= HalfTaps; ++k) {
            const double x = k - frac;
            const double arg = pi * x * cutoff;
            const double sinc = std::abs(arg) < 1e-9 ? 1.0 : std::sin(arg) / arg;
            const double window = 0.5 + 0.5 * std::cos(pi * x / HalfTaps); // Hann
            m_table[phase * 2 * HalfTaps + k + HalfTaps - 1] = float(sinc * window * cutoff);
        }
    }
    reset();
}

void Resampler::reset()
{
    m_history = QVector<float>(HalfTaps, 0.0f);
    m_position = HalfTaps;
}

QVector<int16_t> Resampler::feed(const int16_t *samples, int count)
{
    for (int i = 0; i < count; ++i)
        m_history.append(samples[i]);
    QVector<int16_t> out;
    const double step = double(m_from) / m_to;
    // The last tap reads index centre + 12, so this bound keeps it inside the history. At 48000 to
    // 16000, a first chunk of 480 yields 156 samples and the next 160.
    while (m_position + HalfTaps < m_history.size()) {
        const int centre = int(m_position);
        const int phase = std::min(Phases - 1, int((m_position - centre) * Phases + 0.5));
        const float *taps = m_table.constData() + phase * 2 * HalfTaps;
        const float *in = m_history.constData() + centre - HalfTaps + 1;
        float sum = 0;
        for (int k = 0; k < 2 * HalfTaps; ++k)
            sum += in[k] * taps[k];
        out.append(int16_t(std::clamp(std::lround(sum), -32768L, 32767L)));
        m_position += step;
    }
    // Keep what the next outputs still reach back to.
    const int drop = std::max(0, int(m_position) - HalfTaps);
    m_history.remove(0, drop);
    m_position -= drop;
    return out;
}
