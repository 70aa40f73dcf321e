#include "core/voice_check.h"

#include "core/voice_command_interpreter.h"

namespace {

// Under this the recogniser hears the voice barely above a quiet room's hiss.
constexpr double QuietSpeechDb = 50.0;
// A sample this close to full scale was clipped by the input's gain.
constexpr int ClippedPeak = 32000;
// Speech that stands out less than this from the room is hard to tell from it.
constexpr double NoisyRoomMarginDb = 15.0;

} // namespace

QStringList VoiceCheck::phrasesAsked()
{
    const QStringList once{VoiceCommandInterpreter::wakeWord(),
                           QStringLiteral("nine one one"),
                           QStringLiteral("call police"),
                           QStringLiteral("call ambulance"),
                           QStringLiteral("call fire department"),
                           QStringLiteral("call the poison control"),
                           QStringLiteral("call parents"),
                           QStringLiteral("alarm off"),
                           QStringLiteral("alarm on"),
                           QStringLiteral("stop"),
                           QStringLiteral("sing a song")};
    QStringList asked;
    for (const QString &phrase : once)
        for (int i = 0; i < Repeats; ++i)
            asked.append(phrase);
    return asked;
}

VoiceCheck::Mark VoiceCheck::mark(const QString &asked, const QString &heard)
{
    if (heard.isEmpty())
        return Mark::NotUnderstood;
    return VoiceCommandInterpreter::commandOf(heard) == VoiceCommandInterpreter::commandOf(asked)
               ? Mark::Understood
               : Mark::HeardAsOther;
}

bool VoiceCheck::usableForLearning(const Attempt &attempt)
{
    if (attempt.speechMs < ShortestSpeechMs)
        return false;
    // Taken as another command: the person said something else, or the recogniser is sure
    // enough of the other phrase that learning it as this one would teach it wrong.
    return mark(attempt.asked, attempt.heard) != Mark::HeardAsOther;
}

VoiceCheck::Hint VoiceCheck::hint(const Attempt &attempt)
{
    if (attempt.speechMs == 0)
        return Hint::TooQuiet;
    if (attempt.peak >= ClippedPeak)
        return Hint::Clipped;
    if (attempt.speechDb < QuietSpeechDb)
        return Hint::TooQuiet;
    if (attempt.speechDb - attempt.roomDb < NoisyRoomMarginDb)
        return Hint::NoisyRoom;
    return Hint::None;
}

QString VoiceCheck::hintText(Hint hint)
{
    switch (hint) {
    case Hint::TooQuiet:
        return QStringLiteral("Too quiet: speak up or move closer to the computer.");
    case Hint::Clipped:
        return QStringLiteral("Too loud: the microphone overloads. Speak a little further away.");
    case Hint::NoisyRoom:
        return QStringLiteral("The room is noisy: turn down the television or music.");
    case Hint::None:
        break;
    }
    return {};
}

QString VoiceCheck::markText(Mark mark, const QString &heard)
{
    switch (mark) {
    case Mark::Understood:
        return QStringLiteral("Understood");
    case Mark::HeardAsOther:
        return QStringLiteral("Heard as \"%1\"").arg(heard);
    case Mark::NotUnderstood:
        break;
    }
    return QStringLiteral("Not understood");
}
