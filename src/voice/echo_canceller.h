#pragma once
#include "voice/echo_reference.h"

#include <QVector>

#include <cstdint>

struct SpeexEchoState_;
struct SpeexPreprocessState_;

// Takes what the program plays itself out of what the microphone hears, with SpeexDSP's echo
// canceller: an adaptive linear filter, which leaves a voice over the program's sound as it was
// (WebRTC's canceller took out more of the echo, but its suppressor also took the consonants of
// a command said over it, and far fewer commands were recognised). The two streams are lined up
// by the times they were handed over and heard; how late the loudspeaker reaches the microphone
// (the sound server's buffers and the room) is measured from the two signals themselves, as no
// sound server reports it reliably, and the filter takes the room's echo from there. The canceller
// only works while the program's output carries sound and for a tail after, while the room still
// rings with it; otherwise the microphone's audio passes untouched and costs nothing.
class EchoCanceller
{
public:
    EchoCanceller();
    ~EchoCanceller();
    EchoCanceller(const EchoCanceller &) = delete;
    EchoCanceller &operator=(const EchoCanceller &) = delete;

    // played: what the program played since the last call (EchoReference::take()); heard: the
    // microphone's samples, the last of them heard at heardEndUs (monotonic clock; -1: now).
    // Returns the microphone's audio without the echo, in whole 10 ms frames while cancelling
    // (the rest follows with the next call).
    QVector<int16_t> process(const QVector<EchoReference::Block> &played, const int16_t *heard, int count,
                             qint64 heardEndUs = -1);
    // Drops half-frames and what was played (the microphone stopped).
    void reset();

    // Whether the last call cancelled (the program's output was sounding).
    bool isCancelling() const { return m_cancelling; }
    bool isAvailable() const { return m_echo != nullptr; }
    // How late the program's sound reaches the microphone, as last measured; -1 before that.
    int measuredDelayMs() const { return m_delayMs; }

    // How long the room may still carry the program's sound after its output falls silent.
    static constexpr int TailMs = 800;
    // Output samples at most this loud are silence.
    static constexpr int SilentLevel = 8;
    // The delay assumed until one is measured: the output hands its samples over as the sound
    // server asks for them, and starting from silence they sound almost at once.
    static constexpr int StartingDelayMs = 20;
    // The output is lined up this much ahead of its measured echo, within a filter this long:
    // room enough for a delay that moves a little and for a room's first reflections.
    static constexpr int FilterLeadMs = 20;
    static constexpr int FilterMs = 64;
    // The longest delay looked for.
    static constexpr int MaxDelayMs = 700;

private:
    void addPlayed(const EchoReference::Block &block);
    QVector<int16_t> playedAt(qint64 startUs, int count) const;
    void cancelFrame(int16_t *frame, qint64 startUs);
    void measureDelay(qint64 nowUs);

    SpeexEchoState_ *m_echo = nullptr;
    SpeexPreprocessState_ *m_residual = nullptr;
    // What was played, as one run of samples from m_playedStartUs on.
    QVector<int16_t> m_played;
    qint64 m_playedStartUs = -1;
    qint64 m_lastSoundUs = -1; // when the output last carried sound
    // The microphone's samples as one run: where the next one falls.
    qint64 m_heardNextUs = -1;
    QVector<int16_t> m_heardPending; // less than a frame, while cancelling
    // What was heard over the last seconds, at a quarter of the rate, to measure the delay.
    QVector<float> m_heardHistory;
    qint64 m_heardHistoryEndUs = -1;
    float m_decimating = 0; // the sum of the samples towards the next history sample
    int m_decimated = 0; // how many

    qint64 m_nextMeasureUs = -1;
    int m_delayMs = -1;
    int m_shiftMs = -1; // how far the output is moved against the microphone; -1: not yet measured
    int m_agreeing = 0; // measurements in a row that found the same delay
    int m_candidateMs = -1; // the last measurement
    bool m_cancelling = false;
};
