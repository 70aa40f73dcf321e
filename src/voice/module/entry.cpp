// The module the program loads for its voice, sound and dialing (hushby-voice.so).
#include "voice/loaded_voice_backends.h"

extern "C" Q_DECL_EXPORT VoiceBackends *hushby_make_voice_backends(Settings &settings)
{
    return new LoadedVoiceBackends(settings);
}
