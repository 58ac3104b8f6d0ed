/*
 * Plays queues of client-filled audio buffers through OpenAL sources and keeps the state of the
 * audio session that decides whether the output device runs. A buffer is allocated, filled by the
 * client and enqueued, which decodes it to 16-bit PCM and hands it to the source; the pump, which
 * has to be called regularly, takes heard buffers off and gives them back through the callback for
 * refilling. Handles are checked against a list of live queues. The session half pauses or resumes
 * the device on a helper thread with a time limit, so that a hanging sound server cannot block the
 * caller.
 */
#include "External/AudioQueue/AudioQueue.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "External/AudioQueue/IMA4.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Ties the buffer the client sees to the memory behind it and to its OpenAL buffer. The client
// holds the address of the inner buffer, so a record must not move once it is handed out.
struct BufferRecord
{
    BufferRecord(std::uint32_t capacity, void* data) : buffer{capacity, data, 0} {}
    AudioQueueBuffer buffer;
    std::vector<std::uint8_t> storage;
    ALuint alBuffer = 0;
    // Sample frames of the last decoded content, whatever the channel count; the playback clock
    // adds them up.
    std::uint32_t frames = 0;
    // True while the buffer sits on the source; enqueueing it a second time is refused until it
    // comes off.
    bool enqueued = false;
};

struct PropertyListener
{
    std::uint32_t property;
    AudioQueuePropertyListenerProc proc;
    void* userData;
};

bool IsDecodable(const AudioStreamBasicDescription& format)
{
    // Written as a negated comparison, the rate test turns away NaN as well as zero and negative
    // rates.
    if (format.mChannelsPerFrame < 1 || format.mChannelsPerFrame > 2 || !(format.mSampleRate > 0.0) ||
        format.mSampleRate > kAudioQueueMaxSampleRate)
        return false;
    if (format.mFormatID == kAudioFormatLinearPCM)
    {
        if (format.mFormatFlags & (kAudioFormatFlagIsFloat | kAudioFormatFlagIsBigEndian))
            return false;
        // One packet is one frame here: 16-bit stereo needs 16 / 8 * 2 = 4 bytes. Padded or planar
        // layouts fail the comparison, so the decoder can step by packet size alone.
        const std::uint32_t frameBytes = format.mBitsPerChannel / 8 * format.mChannelsPerFrame;
        return (format.mBitsPerChannel == 8 || format.mBitsPerChannel == 16) &&
               format.mBytesPerFrame == frameBytes && format.mBytesPerPacket == frameBytes &&
               format.mFramesPerPacket == 1;
    }
    if (format.mFormatID == kAudioFormatAppleIMA4)
        return format.mFramesPerPacket == kIMA4FramesPerPacket &&
               format.mBytesPerPacket == kIMA4BytesPerChannelBlock * format.mChannelsPerFrame;
    return false;
}

std::string FormatIDText(std::uint32_t id)
{
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8)
    {
        const char c = static_cast<char>((id >> shift) & 0xFF);
        text += (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}
} // namespace

// One output queue: a source, the records it owns and the state the pump works on. Records live
// behind unique_ptr, so growth of the vector leaves the client's buffer addresses valid, and the
// play-order list can point at them.
struct OpaqueAudioQueue
{
    AudioStreamBasicDescription format{};
    AudioQueueOutputCallback callback = nullptr;
    void* userData = nullptr;
    ALuint source = 0;
    std::vector<std::unique_ptr<BufferRecord>> buffers;
    // The records whose OpenAL buffers are queued on the source, in play order.
    std::deque<BufferRecord*> queued;
    std::vector<PropertyListener> listeners;
    // Frames of the buffers heard to their end and taken off the source since the last immediate stop.
    std::uint64_t playedFrames = 0;
    float volume = 1.0f;
    bool running = false;
    // Set by a stop that lets the enqueued buffers play out; from then on the pump returns no
    // buffers to the callback, and ends the queue when the last one is off the source.
    bool stopping = false;

    void NotifyRunning()
    {
        // The loop runs over a copy because a listener may add another one or dispose of the
        // queue, either of which would pull the member list from under the iteration.
        const std::vector<PropertyListener> copy = listeners;
        for (const PropertyListener& listener : copy)
        {
            if (listener.property == kAudioQueueProperty_IsRunning)
                listener.proc(listener.userData, this, kAudioQueueProperty_IsRunning);
        }
    }

    // Compares addresses without reading through the argument, so a pointer that belongs to
    // another queue simply yields null.
    BufferRecord* FindRecord(const AudioQueueBuffer* buffer)
    {
        for (auto& record : buffers)
        {
            if (&record->buffer == buffer)
                return record.get();
        }
        return nullptr;
    }

    BufferRecord* FindByALBuffer(ALuint name)
    {
        for (auto& record : buffers)
        {
            if (record->alBuffer == name)
                return record.get();
        }
        return nullptr;
    }

    // Takes every buffer off the source; the records become free.
    void UnqueueAll()
    {
        // OpenAL refuses to detach buffers from a playing source, so the stop has to come before
        // the null buffer that clears the whole list.
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        for (BufferRecord* record : queued)
            record->enqueued = false;
        queued.clear();
        // The clock starts again from zero after an immediate stop.
        playedFrames = 0;
    }

    std::uint32_t QueuedFrames() const
    {
        std::uint32_t frames = 0;
        for (const BufferRecord* record : queued)
            frames += record->frames;
        return frames;
    }
};

namespace
{
// The live queues. Membership is tested by pointer value alone, so a handle already disposed of is
// recognised without being read. No lock guards the list: the queue calls and the pump belong on
// one thread.
std::vector<AudioQueueRef> gQueues;

bool IsQueue(AudioQueueRef queue)
{
    return queue != nullptr && std::find(gQueues.begin(), gQueues.end(), queue) != gQueues.end();
}

// Decodes packets into interleaved 16-bit PCM; false when a packet lies outside the bytes.
bool DecodePackets(const AudioStreamBasicDescription& format, const std::uint8_t* bytes, std::uint32_t size,
                   std::uint32_t packetCount, const AudioStreamPacketDescription* descriptions,
                   std::vector<std::int16_t>& pcm)
{
    const int channels = static_cast<int>(format.mChannelsPerFrame);
    const std::uint32_t packetBytes = format.mBytesPerPacket;
    // Without descriptions the caller's count is ignored and the byte size decides: 100 bytes of
    // 4-byte packets make 25, and an incomplete packet at the end is dropped. With descriptions
    // and a count of 0, the array must hold an entry for each packet counted this way.
    if (descriptions == nullptr || packetCount == 0)
        packetCount = size / packetBytes;
    pcm.clear();
    for (std::uint32_t packet = 0; packet < packetCount; ++packet)
    {
        // 64-bit arithmetic keeps the offset from wrapping before it is compared with the size.
        std::uint64_t offset = static_cast<std::uint64_t>(packet) * packetBytes;
        std::uint64_t length = packetBytes;
        if (descriptions != nullptr)
        {
            // Checked before the cast, which would turn a negative offset into a huge positive
            // one.
            if (descriptions[packet].mStartOffset < 0)
                return false;
            offset = static_cast<std::uint64_t>(descriptions[packet].mStartOffset);
            length = descriptions[packet].mDataByteSize;
        }
        // Both formats have packets of constant size, so a description with another length is an
        // error, not a shorter packet.
        if (length != packetBytes || offset + length > size)
            return false;
        const std::uint8_t* data = bytes + offset;
        if (format.mFormatID == kAudioFormatAppleIMA4)
        {
            const std::size_t at = pcm.size();
            pcm.resize(at + static_cast<std::size_t>(kIMA4FramesPerPacket) * channels);
            DecodeIMA4Packet(data, channels, pcm.data() + at);
        }
        else if (format.mBitsPerChannel == 16)
        {
            // The samples are little-endian: low byte first, high byte shifted up.
            for (int channel = 0; channel < channels; ++channel)
                pcm.push_back(static_cast<std::int16_t>(data[channel * 2] | (data[channel * 2 + 1] << 8)));
        }
        else
        {
            // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and 255
            // becomes 32512.
            for (int channel = 0; channel < channels; ++channel)
                pcm.push_back(static_cast<std::int16_t>((data[channel] - 128) << 8));
        }
    }
    return true;
}
} // namespace

OSStatus AudioQueueNewOutput(const AudioStreamBasicDescription* format, AudioQueueOutputCallback callback,
                             void* userData, AudioQueueRef* outQueue)
{
    if (format == nullptr || callback == nullptr || outQueue == nullptr)
        return kAudioQueueErr_InvalidParameter;
    *outQueue = nullptr;
    // By now the output handle is null, so a caller that ignores the error code does not keep an
    // old queue.
    if (!IsDecodable(*format))
    {
        ErrorString(Format("The audio queue has no decoder for format '%s' (%u channels, %u bytes and %u "
                           "frames per packet)",
                           FormatIDText(format->mFormatID).c_str(), format->mChannelsPerFrame,
                           format->mBytesPerPacket, format->mFramesPerPacket));
        return kAudioQueueErr_UnsupportedFormat;
    }
    auto queue = std::make_unique<OpaqueAudioQueue>();
    queue->format = *format;
    queue->callback = callback;
    queue->userData = userData;
    // An error an earlier call left pending (a refused source setting) is no failure of this one.
    alGetError();
    alGenSources(1, &queue->source);
    if (alGetError() != AL_NO_ERROR || queue->source == 0)
    {
        if (queue->source != 0)
            alDeleteSources(1, &queue->source);
        return kAudioQueueErr_InvalidDevice;
    }
    // Music is heard as it is: at the listener, with no distance attenuation.
    alSourcei(queue->source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(queue->source, AL_ROLLOFF_FACTOR, 0.0f);
    *outQueue = queue.release();
    // From here the registry entry makes the handle valid, and AudioQueueDispose is what deletes
    // the queue.
    gQueues.push_back(*outQueue);
    return 0;
}

// Ends the queue at once whatever the flag says; neither the callback nor the listeners are
// called.
OSStatus AudioQueueDispose(AudioQueueRef queue, bool)
{
    if (!IsQueue(queue))
        return kAudioQueueErr_InvalidParameter;
    gQueues.erase(std::find(gQueues.begin(), gQueues.end(), queue));
    // The buffers must leave the source first, since OpenAL does not delete a buffer that is still
    // attached to one.
    queue->UnqueueAll();
    alDeleteSources(1, &queue->source);
    for (auto& record : queue->buffers)
    {
        if (record->alBuffer != 0)
            alDeleteBuffers(1, &record->alBuffer);
    }
    delete queue;
    return 0;
}

OSStatus AudioQueueAllocateBuffer(AudioQueueRef queue, std::uint32_t capacity, AudioQueueBufferRef* outBuffer)
{
    if (!IsQueue(queue) || outBuffer == nullptr || capacity == 0)
        return kAudioQueueErr_InvalidParameter;
    std::vector<std::uint8_t> storage(capacity);
    // The record takes the data pointer before the vector is moved into it; the move hands over
    // the same heap block, so the pointer stays good.
    auto record = std::make_unique<BufferRecord>(capacity, storage.data());
    record->storage = std::move(storage);
    alGenBuffers(1, &record->alBuffer);
    if (record->alBuffer == 0)
        return kAudioQueueErr_InvalidDevice;
    *outBuffer = &record->buffer;
    queue->buffers.push_back(std::move(record));
    return 0;
}

OSStatus AudioQueueEnqueueBuffer(AudioQueueRef queue, AudioQueueBufferRef buffer, std::uint32_t packetCount,
                                 const AudioStreamPacketDescription* descriptions)
{
    if (!IsQueue(queue))
        return kAudioQueueErr_InvalidParameter;
    BufferRecord* record = queue->FindRecord(buffer);
    // The record test comes first, so the client's pointer is read only once it is known to belong
    // to this queue. Refusing an enqueued record also matters to OpenAL, which does not let the
    // data of an attached buffer be replaced.
    if (record == nullptr || record->enqueued || buffer->mAudioDataByteSize > buffer->mAudioDataBytesCapacity)
        return kAudioQueueErr_InvalidBuffer;
    if (buffer->mAudioDataByteSize == 0)
        return kAudioQueueErr_BufferEmpty;
    std::vector<std::int16_t> pcm;
    // Reads from the record's own storage, so a data pointer changed by the client has no effect
    // on what is decoded.
    if (!DecodePackets(queue->format, record->storage.data(), buffer->mAudioDataByteSize, packetCount,
                       descriptions, pcm) ||
        pcm.empty())
        return kAudioQueueErr_InvalidBuffer;
    const int channels = static_cast<int>(queue->format.mChannelsPerFrame);
    // Samples of all channels divided by the channels: 4096 bytes of 16-bit stereo are 2048
    // samples, or 1024 frames.
    record->frames = static_cast<std::uint32_t>(pcm.size() / channels);
    // OpenAL copies the samples, so the decoded vector may go away when the function returns.
    alBufferData(record->alBuffer, channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)),
                 static_cast<ALsizei>(queue->format.mSampleRate));
    // Queueing does not start a source that is at rest; AudioQueueStart or the next pump of a
    // running queue does.
    alSourceQueueBuffers(queue->source, 1, &record->alBuffer);
    record->enqueued = true;
    queue->queued.push_back(record);
    return 0;
}

OSStatus AudioQueueStart(AudioQueueRef queue)
{
    if (!IsQueue(queue))
        return kAudioQueueErr_InvalidParameter;
    // A queue may be started empty: it counts as running, and the pump plays the source once
    // something is enqueued.
    if (!queue->queued.empty())
        alSourcePlay(queue->source);
    if (!queue->running)
    {
        queue->running = true;
        queue->NotifyRunning();
    }
    return 0;
}

OSStatus AudioQueueStop(AudioQueueRef queue, bool immediate)
{
    if (!IsQueue(queue))
        return kAudioQueueErr_InvalidParameter;
    if (!immediate)
    {
        // What is enqueued plays out; the pump ends the queue afterwards (once started, when it is not yet).
        queue->stopping = true;
        return 0;
    }
    // The state is settled before the listeners hear of it, so one that asks for the running
    // property gets 0. A queue that was not running still loses its buffers, but nobody is
    // notified.
    queue->UnqueueAll();
    queue->stopping = false;
    if (queue->running)
    {
        queue->running = false;
        queue->NotifyRunning();
    }
    return 0;
}

OSStatus AudioQueueFlush(AudioQueueRef queue)
{
    // Enqueueing already decodes the whole buffer, so there is nothing held back to push out.
    return IsQueue(queue) ? 0 : kAudioQueueErr_InvalidParameter;
}

OSStatus AudioQueuePrime(AudioQueueRef queue, std::uint32_t, std::uint32_t* framesPrepared)
{
    if (!IsQueue(queue))
        return kAudioQueueErr_InvalidParameter;
    // Decoding was done at enqueue time, so everything queued counts as prepared, whatever number
    // of frames was asked for.
    if (framesPrepared != nullptr)
        *framesPrepared = queue->QueuedFrames();
    return 0;
}

OSStatus AudioQueueGetCurrentTime(AudioQueueRef queue, double* sampleTime)
{
    if (!IsQueue(queue) || sampleTime == nullptr)
        return kAudioQueueErr_InvalidParameter;
    // The source's offset counts from the first buffer still on it, heard or not; a source that ran dry
    // has heard all of them and tells offset 0.
    ALint state = AL_INITIAL;
    ALint offset = 0;
    alGetSourcei(queue->source, AL_SOURCE_STATE, &state);
    alGetSourcei(queue->source, AL_SAMPLE_OFFSET, &offset);
    // With 4096 frames already taken off and two buffers of 1024 still queued, a playing source at
    // offset 300 gives 4396, and one that ran dry gives 4096 + 2048 = 6144. Taking the offset of 0
    // in the second case would make the clock jump back.
    const std::uint64_t onSource = state == AL_STOPPED && !queue->queued.empty()
                                       ? queue->QueuedFrames()
                                       : static_cast<std::uint64_t>(offset);
    *sampleTime = static_cast<double>(queue->playedFrames + onSource);
    return 0;
}

OSStatus AudioQueueSetParameter(AudioQueueRef queue, std::uint32_t parameter, float value)
{
    if (!IsQueue(queue) || parameter != kAudioQueueParam_Volume)
        return kAudioQueueErr_InvalidParameter;
    // The clamped value is what AudioQueueGetParameter returns: setting 1.7 reads back as 1.0.
    queue->volume = std::clamp(value, 0.0f, 1.0f);
    alSourcef(queue->source, AL_GAIN, queue->volume);
    return 0;
}

OSStatus AudioQueueGetParameter(AudioQueueRef queue, std::uint32_t parameter, float* value)
{
    if (!IsQueue(queue) || parameter != kAudioQueueParam_Volume || value == nullptr)
        return kAudioQueueErr_InvalidParameter;
    *value = queue->volume;
    return 0;
}

OSStatus AudioQueueSetProperty(AudioQueueRef queue, std::uint32_t property, const void*, std::uint32_t)
{
    if (!IsQueue(queue))
        return kAudioQueueErr_InvalidParameter;
    // The two decoders need neither a cookie nor a layout; both are accepted and kept out of the way.
    if (property == kAudioQueueProperty_MagicCookie || property == kAudioQueueProperty_ChannelLayout)
        return 0;
    return kAudioQueueErr_InvalidProperty;
}

OSStatus AudioQueueGetProperty(AudioQueueRef queue, std::uint32_t property, void* data, std::uint32_t* size)
{
    if (!IsQueue(queue))
        return kAudioQueueErr_InvalidParameter;
    // The size goes both ways: the room on entry, the bytes written on return.
    if (property != kAudioQueueProperty_IsRunning || data == nullptr || size == nullptr ||
        *size < sizeof(std::uint32_t))
        return kAudioQueueErr_InvalidProperty;
    const std::uint32_t running = queue->running ? 1 : 0;
    std::memcpy(data, &running, sizeof(running));
    *size = sizeof(running);
    return 0;
}

OSStatus AudioQueueAddPropertyListener(AudioQueueRef queue, std::uint32_t property,
                                       AudioQueuePropertyListenerProc listener, void* userData)
{
    if (!IsQueue(queue) || listener == nullptr)
        return kAudioQueueErr_InvalidParameter;
    if (property != kAudioQueueProperty_IsRunning)
        return kAudioQueueErr_InvalidProperty;
    // Duplicates are kept, so a listener added twice is called twice per change.
    queue->listeners.push_back({property, listener, userData});
    return 0;
}

// Drives all running queues: returns heard buffers to their clients, finishes queues that are
// stopping and restarts sources that ran dry. The callbacks and listeners run inside this call, on
// the caller's thread.
void AudioQueuePumpCallbacks()
{
    // A callback may dispose of any queue, so every step looks the queue up again.
    const std::vector<AudioQueueRef> queues = gQueues;
    for (AudioQueueRef queue : queues)
    {
        if (!IsQueue(queue) || !queue->running)
            continue;
        ALint processed = 0;
        alGetSourcei(queue->source, AL_BUFFERS_PROCESSED, &processed);
        // The count is taken once, before any callback, and the queue is looked up again on each
        // pass because the callback may have disposed of it.
        for (ALint i = 0; i < processed && IsQueue(queue); ++i)
        {
            ALuint name = 0;
            alSourceUnqueueBuffers(queue->source, 1, &name);
            BufferRecord* record = queue->FindByALBuffer(name);
            // A callback that stopped the queue at once has already emptied the source; the
            // unqueue then fails, the name stays 0 and the loop ends.
            if (name == 0 || record == nullptr)
                break;
            // The record is freed before the callback runs, so the callback can refill this very
            // buffer and enqueue it again.
            record->enqueued = false;
            // The source's offset no longer covers this buffer, so its frames move to the counter
            // and the reported time runs on without a step.
            queue->playedFrames += record->frames;
            queue->queued.erase(std::find(queue->queued.begin(), queue->queued.end(), record));
            if (!queue->stopping)
                queue->callback(queue->userData, queue, &record->buffer);
        }
        // The callbacks may have disposed of the queue or stopped it, and a stopped one must not
        // be played again below.
        if (!IsQueue(queue) || !queue->running)
            continue;
        ALint state = AL_STOPPED;
        alGetSourcei(queue->source, AL_SOURCE_STATE, &state);
        if (queue->queued.empty())
        {
            if (queue->stopping)
            {
                queue->stopping = false;
                queue->running = false;
                // Nothing below touches this queue any more, so a listener may dispose of it.
                queue->NotifyRunning();
            }
        }
        else if (state != AL_PLAYING && state != AL_PAUSED)
        {
            // The source ran dry before the refill came: go on with what is queued now.
            alSourcePlay(queue->source);
        }
    }
}

unsigned AudioQueueGetSource(AudioQueueRef queue)
{
    return IsQueue(queue) ? queue->source : 0;
}

namespace
{
// The audio session of the process. It starts uninitialized, and in that state the output counts
// as heard.
struct SessionState
{
    bool initialized = false;
    bool active = false;
    bool otherAudioPlaying = false;
    std::uint32_t category = kAudioSessionCategory_SoloAmbientSound;
    AudioSessionInterruptionListener listener = nullptr;
    void* userData = nullptr;
    ALCdevice* output = nullptr;
    // The output device whose call did not return in time.
    const ALCdevice* leftBehind = nullptr;
    bool systemPlayback = false;
};
SessionState gSession;

// A device that did not answer a call in time: nothing calls on it again, as its calls would wait on the one
// that hangs. One line says so.
void LeaveBehind(const ALCdevice* device)
{
    // Reports a device once, however many later calls find it left behind.
    if (device == gSession.leftBehind)
        return;
    gSession.leftBehind = device;
    ConsolePrintf("-> the sound device does not answer: it is left behind, and the sound goes nowhere\n");
}

// Pauses or resumes the output device where OpenAL can (ALC_SOFT_pause_device); elsewhere the device plays
// on, however long its server takes to answer.
void FollowSession()
{
    if (gSession.output == nullptr || AudioSessionLeftBehind(gSession.output) ||
        !alcIsExtensionPresent(gSession.output, "ALC_SOFT_pause_device"))
        return;
    // Both extension functions take just the device, so one pointer type serves for either name.
    const char* name = AudioSessionIsOutputHeard() ? "alcDeviceResumeSOFT" : "alcDevicePauseSOFT";
    auto change = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(gSession.output, name));
    if (change == nullptr)
        return;
    // The call gets its own copy of the pointer, because it may still be running on its thread
    // after the session has moved to another device.
    ALCdevice* device = gSession.output;
    if (!CallAudioOutputWithin(kAudioOutputCallSeconds, [change, device] { change(device); }))
        LeaveBehind(device);
}

struct OutputCall
{
    std::mutex mutex;
    std::condition_variable changed;
    bool returned = false;
};
} // namespace

// Runs the call on a thread of its own and returns true if it came back within the given seconds.
// After false the call may still be running, so it must own or outlive everything it uses;
// references to the caller's locals would dangle.
bool CallAudioOutputWithin(double seconds, const std::function<void()>& call)
{
    // The thread shares the state, so that one left waiting finds it still there whenever it returns.
    auto state = std::make_shared<OutputCall>();
    try
    {
        std::thread(
            [state, call]
            {
                // Made without the lock: the waiter needs the mutex back to return from its timed
                // wait, and would hang along with the call otherwise.
                call();
                std::lock_guard<std::mutex> lock(state->mutex);
                state->returned = true;
                state->changed.notify_all();
            })
            .detach();
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the call is made here, however long it takes.
        call();
        return true;
    }
    std::unique_lock<std::mutex> lock(state->mutex);
    // The flag covers a call that returned before the wait began, as well as spurious wake-ups.
    return state->changed.wait_for(lock, std::chrono::duration<double>(seconds),
                                   [&] { return state->returned; });
}

bool AudioSessionLeftBehind(const ALCdevice* device)
{
    // Null is excluded because it also stands for "no device left behind" and would match.
    return device != nullptr && device == gSession.leftBehind;
}

OSStatus AudioSessionInitialize(AudioSessionInterruptionListener listener, void* userData)
{
    gSession.initialized = true;
    gSession.listener = listener;
    gSession.userData = userData;
    return 0;
}

OSStatus AudioSessionGetProperty(std::uint32_t property, std::uint32_t* size, void* data)
{
    if (!gSession.initialized)
        return kAudioSessionErr_NotInitialized;
    if (size == nullptr || data == nullptr || *size < sizeof(std::uint32_t))
        return kAudioSessionErr_BadProperty;
    std::uint32_t value = 0;
    if (property == kAudioSessionProperty_OtherAudioIsPlaying)
        value = gSession.otherAudioPlaying ? 1 : 0;
    else if (property == kAudioSessionProperty_AudioCategory)
        value = gSession.category;
    else
        return kAudioSessionErr_BadProperty;
    std::memcpy(data, &value, sizeof(value));
    *size = sizeof(value);
    return 0;
}

OSStatus AudioSessionSetProperty(std::uint32_t property, std::uint32_t size, const void* data)
{
    if (!gSession.initialized)
        return kAudioSessionErr_NotInitialized;
    // The size must match exactly here, while reading accepts any room of at least four bytes.
    if (property != kAudioSessionProperty_AudioCategory || data == nullptr || size != sizeof(std::uint32_t))
        return kAudioSessionErr_BadProperty;
    std::memcpy(&gSession.category, data, sizeof(std::uint32_t));
    return 0;
}

OSStatus AudioSessionSetActive(bool active)
{
    if (!gSession.initialized)
        return kAudioSessionErr_NotInitialized;
    // Stored first, because FollowSession reads it to choose between pause and resume.
    gSession.active = active;
    FollowSession();
    return 0;
}

void AudioSessionSetOtherAudioPlaying(bool playing)
{
    gSession.otherAudioPlaying = playing;
}

// The beginning of an interruption deactivates the session before the listener is told. The end
// only tells the listener, which has to activate the session again itself if the sound is to
// resume.
void AudioSessionInterrupt(bool begin)
{
    if (begin)
    {
        gSession.active = false;
        FollowSession();
    }
    if (gSession.initialized && gSession.listener != nullptr)
        gSession.listener(gSession.userData,
                          begin ? kAudioSessionBeginInterruption : kAudioSessionEndInterruption);
}

bool AudioSessionIsActive()
{
    return gSession.active;
}

void AudioSessionSetOutputDevice(ALCdevice* device)
{
    gSession.output = device;
    // Brings a newly set device in line with the session at once; with null there is nothing to
    // do.
    FollowSession();
}

bool AudioSessionIsOutputHeard()
{
    // Initializing the session makes the output depend on activation: an initialized but inactive
    // session is silent unless system playback is on.
    return !gSession.initialized || gSession.active || gSession.systemPlayback;
}

void AudioSessionSetSystemPlayback(bool playing)
{
    gSession.systemPlayback = playing;
    FollowSession();
}

std::uint32_t AudioSessionGetCategory()
{
    return gSession.category;
}

void AudioSessionReset()
{
    // Also forgets the output device and the one left behind, without pausing or resuming
    // anything.
    gSession = SessionState();
}
