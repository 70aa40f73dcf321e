#pragma once
#include <QVector>

#include <cstdint>

// Changes the sample rate of a continuous 16-bit mono stream, chunk by chunk, with a windowed
// sinc: the echo canceller needs the program's output as the microphone hears it, and linear
// interpolation folds the sounds' upper octave back into the speech band.
class Resampler
{
public:
    Resampler(int fromRate, int toRate);

    // The output for this chunk; about count * toRate / fromRate samples, the rest on the next.
    QVector<int16_t> feed(const int16_t *samples, int count);
    void reset();

    int fromRate() const { return m_from; }
    int toRate() const { return m_to; }

private:
    static constexpr int HalfTaps = 12;

    int m_from;
    int m_to;
    // The filter at Phases fractional positions between two input samples, 2 * HalfTaps each.
    static constexpr int Phases = 512;
    QVector<float> m_table;
    QVector<float> m_history; // input not yet fully used, with HalfTaps of past before it
    double m_position = HalfTaps; // of the next output sample, in m_history
};
