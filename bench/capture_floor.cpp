// capture_floor: reads the default microphone as the program does (16 kHz mono, 40 ms blocks
// asked for) with nothing but the audio library's own loop, and throws the audio away, until it
// is ended. What it costs while the room is silent is the floor for any program listening there:
// the sound server decides how often blocks arrive, not the reader.
#include <pulse/pulseaudio.h>

#include <cstdio>

namespace {
void drain(pa_stream *stream, size_t, void *)
{
    while (pa_stream_readable_size(stream) > 0) {
        const void *data = nullptr;
        size_t length = 0;
        if (pa_stream_peek(stream, &data, &length) < 0)
            return;
        pa_stream_drop(stream);
    }
}

void contextChanged(pa_context *context, void *)
{
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY: {
        const pa_sample_spec spec{PA_SAMPLE_S16LE, 16000, 1};
        pa_stream *stream = pa_stream_new(context, "capture floor", &spec, nullptr);
        pa_buffer_attr attr;
        attr.maxlength = attr.tlength = attr.prebuf = attr.minreq = uint32_t(-1);
        attr.fragsize = 16000 * 2 / 25;
        pa_stream_set_read_callback(stream, drain, nullptr);
        if (pa_stream_connect_record(stream, nullptr, &attr, PA_STREAM_ADJUST_LATENCY) < 0) {
            std::fprintf(stderr, "capture_floor: cannot record\n");
            pa_context_disconnect(context);
        }
        break;
    }
    case PA_CONTEXT_FAILED: std::fprintf(stderr, "capture_floor: no sound server\n"); break;
    default: break;
    }
}
} // namespace

int main()
{
    pa_mainloop *loop = pa_mainloop_new();
    pa_context *context = pa_context_new(pa_mainloop_get_api(loop), "capture floor");
    pa_context_set_state_callback(context, contextChanged, nullptr);
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0)
        return 1;
    while (pa_mainloop_iterate(loop, 1, nullptr) >= 0) {
        const pa_context_state_t state = pa_context_get_state(context);
        if (state == PA_CONTEXT_FAILED || state == PA_CONTEXT_TERMINATED)
            return 1;
    }
    return 1;
}
