/*
 * Opens an OpenAL device, pairs it with one context and closes both together. Both ways of opening
 * end in adopt(), which either returns an owner for the pair or leaves nothing open. Callers make
 * the context current before their own OpenAL calls, while render() names the device directly and
 * needs no current context.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/OpenAlExtensions.h"
#include "platform/core/Assert.h"

namespace engine {

std::shared_ptr<AudioDevice> AudioDevice::adopt(ALCdevice* device, const ALCint* attributes,
                                                bool loopback) {
    // A failed open passes straight through as null, so openPlayback() needs no check of its own.
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, attributes);
    if (!context) {
        alcCloseDevice(device);
        return nullptr;
    }
    return std::make_shared<AudioDevice>(Opened{}, device, context, loopback);
}

std::shared_ptr<AudioDevice> AudioDevice::openPlayback() {
    return adopt(alcOpenDevice(nullptr), nullptr, false);
}

std::shared_ptr<AudioDevice> AudioDevice::openLoopback() {
#if !ENGINE_OPENAL_SOFT_EXTENSIONS
    return nullptr;
#else
    // Asked of no device in particular, since none is open yet.
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return nullptr;
    ALCdevice* device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!device) return nullptr;
    // adopt() has not taken the device at this point, so a refused format has to close it here.
    if (!alcIsRenderFormatSupportedSOFT(device, kLoopbackRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(device);
        return nullptr;
    }
    // The game sends no voice to an effect: without room for sends each of the context's voices
    // is smaller (OpenAL Soft 1.19 makes 256 of them at once: 0.75 MiB less in all).
    constexpr ALCint kMaxAuxiliarySends = 0x20003;  // efx.h's ALC_MAX_AUXILIARY_SENDS
    // Pairs of key and value, ended by a single 0; the 0 just before that is the number of sends.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kLoopbackRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 kMaxAuxiliarySends,
                                 0,
                                 0};
    return adopt(device, attributes, true);
#endif
}

AudioDevice::AudioDevice(Opened, ALCdevice* device, ALCcontext* context, bool loopback)
    : device_(device), context_(context), loopback_(loopback) {
    // Stays 0 if the query writes nothing, and the fallback then keeps rate() above zero for those
    // who divide by it.
    ALCint rate = 0;
    alcGetIntegerv(device_, ALC_FREQUENCY, 1, &rate);
    rate_ = rate > 0 ? rate : kLoopbackRate;
}

AudioDevice::~AudioDevice() {
    // A context must not be current when it is destroyed, and a device cannot close while it still
    // has one, hence the order. Another device's current context is left alone.
    if (alcGetCurrentContext() == context_) alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

void AudioDevice::makeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
}

void AudioDevice::render(std::span<float> interleavedStereo) {
    ENGINE_ASSERT(loopback_, "only a loopback device renders on request");
    // Two floats make a frame, so 4096 floats ask for 2048 frames; an odd last float is left
    // unwritten.
    const auto frames = static_cast<ALCsizei>(interleavedStereo.size() / 2);
#if ENGINE_OPENAL_SOFT_EXTENSIONS
    if (frames > 0) alcRenderSamplesSOFT(device_, interleavedStereo.data(), frames);
#else
    (void)frames;  // no loopback device opens without the extensions
#endif
}

}  // namespace engine
