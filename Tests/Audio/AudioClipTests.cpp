/*
 * Sends AudioClip objects through the serializer, in the native and in the other byte order, and
 * checks which formats end up with an OpenAL buffer or a playing source. An AudioTestScene opens
 * each test and supplies the clips. Two helpers run a clip through the swapped writer and reader
 * over a plain byte vector, so a fresh copy can be compared with its source. The copies come from
 * Object::Produce, and the test that made one deletes it.
 */
#include <gtest/gtest.h>

#include "Runtime/Audio/AudioChannel.h"
#include "Runtime/Serialize/MemoryCacher.h"
#include "Runtime/Serialize/TransferFunctions/SerializeTransfer.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "Tests/Audio/AudioTestScene.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// The order is fixed: InitWrite ties the writer to the vector, Transfer fills it, and End finishes
// the write before the bytes are returned.
std::vector<UInt8> WriteSwapped(AudioClip& clip)
{
    std::vector<UInt8> bytes;
    MemoryCacher cache(bytes, 0);
    SwappedBinaryWrite writer(0);
    writer.GetCache().InitWrite(cache, 0);
    clip.Transfer(writer);
    writer.GetCache().End();
    return bytes;
}

// Reads through TransferSwappedBinaryRead, the clip's entry for the other byte order, not through
// Transfer. The whole vector is the readable range, so it should hold one clip from WriteSwapped
// and nothing else.
void ReadSwapped(AudioClip& clip, std::vector<UInt8>& bytes)
{
    MemoryCacher cache(bytes, static_cast<int>(bytes.size()));
    SwappedBinaryRead reader(0);
    reader.GetCache().InitRead(cache, 0, static_cast<int>(bytes.size()));
    clip.TransferSwappedBinaryRead(reader);
    reader.GetCache().End();
}

TEST(AudioClip, StoresItsFieldsUnderTheNamesOfTheFileFormat)
{
    AudioTestScene scene;
    TypeTree tree;
    GenerateTypeTree(scene.MakeToneClip(441.0f, 0.1f), tree);
    std::vector<std::string> names;
    // Takes the direct children of the root only; fields nested inside them are not compared.
    for (const TypeTree& child : tree.m_Children)
        names.push_back(child.m_Name);
    // Two names begin with a space and one is spelled "comressed": stored files use them so.
    const std::vector<std::string> expected = {"m_Name",
                                               "m_Format",
                                               "m_Length",
                                               "m_Frequency",
                                               "m_Size",
                                               "m_DecompressOnLoad",
                                               "audio data",
                                               "m_AppleNative",
                                               "m_AudioStreamDescription",
                                               "magic cookie data",
                                               "channel layout data",
                                               " m_PacketDesc",
                                               " m_MaxPacketsize",
                                               "comressed audio data"};
    // Vector equality covers order and count too, so a moved, added or dropped field fails just as
    // a renamed one does.
    EXPECT_EQ(names, expected);
}

TEST(AudioClip, ReadsBackWhatItWrote)
{
    AudioTestScene scene;
    AudioClip& music = scene.MakeMusicClip(441.0f, 0.2f);
    std::vector<UInt8> bytes;
    WriteObjectToMemory(music, bytes);
    AudioClip* copy = static_cast<AudioClip*>(Object::Produce(ClassID(AudioClip)));
    ReadObjectFromMemory(*copy, bytes);
    EXPECT_TRUE(copy->IsAppleNative());
    EXPECT_EQ(copy->GetCompressedData(), music.GetCompressedData());
    // Stops on a size mismatch, since back() on an empty copy would be undefined.
    ASSERT_EQ(copy->GetPacketDescriptions().size(), music.GetPacketDescriptions().size());
    EXPECT_EQ(copy->GetPacketDescriptions().back().mStartOffset,
              music.GetPacketDescriptions().back().mStartOffset);
    EXPECT_EQ(copy->GetMaxPacketSize(), 34u);
    EXPECT_EQ(copy->GetStreamDescription().mFormatID, kAudioFormatAppleIMA4);
    EXPECT_DOUBLE_EQ(copy->GetStreamDescription().mSampleRate, 22050.0);
    EXPECT_FLOAT_EQ(copy->GetLength(), music.GetLength());
    EXPECT_TRUE(copy->IsReadyToPlay());
    DeleteObject(copy);
}

TEST(AudioClip, TheOtherByteOrderSwaps16BitSamplesOnly)
{
    AudioTestScene scene;
    // The samples must survive the full round trip. A single two-byte swap of 8-bit data would
    // exchange neighbouring samples, and 16-bit data swapped on one side only would come back with
    // its bytes reversed.
    for (int format : {kAudioFormatMono16, kAudioFormatStereo16, kAudioFormatMono8, kAudioFormatStereo8})
    {
        AudioClip& clip = scene.MakeToneClip(441.0f, 0.05f, format);
        std::vector<UInt8> bytes = WriteSwapped(clip);
        AudioClip* copy = static_cast<AudioClip*>(Object::Produce(ClassID(AudioClip)));
        ReadSwapped(*copy, bytes);
        EXPECT_EQ(copy->GetFormat(), format);
        EXPECT_EQ(copy->GetFrequency(), 22050);
        EXPECT_EQ(copy->GetAudioData(), clip.GetAudioData()) << "format " << format;
        DeleteObject(copy);
    }
    // Compressed data is kept as stored, with one message.
    AudioClip& music = scene.MakeMusicClip(441.0f, 0.05f);
    std::vector<UInt8> bytes = WriteSwapped(music);
    AudioClip* copy = static_cast<AudioClip*>(Object::Produce(ClassID(AudioClip)));
    // Starts after the write, so the text checked below comes from the read.
    LogCapture log;
    ReadSwapped(*copy, bytes);
    const std::string text = log.Take();
    EXPECT_NE(text.find("Endianess conversion is not supported for compressed audio files on iPhone!"),
              std::string::npos);
    // Searches again from one character past the first hit, so npos means there is no second
    // message. With no first hit, npos + 1 wraps to 0 and this check passes too; the check above
    // catches that case.
    EXPECT_EQ(text.find("Endianess", text.find("Endianess") + 1), std::string::npos);
    EXPECT_EQ(copy->GetCompressedData(), music.GetCompressedData());
    DeleteObject(copy);
}

TEST(AudioClip, UnknownAndStreamedFormatsGetNoBuffer)
{
    AudioTestScene scene;
    AudioClip& unknown = scene.MakeToneClip(441.0f, 0.05f);
    // SetAudioData keeps the format 9 as given; it becomes kAudioFormatNone only in
    // CheckConsistency, which therefore runs before CreateBuffer here.
    unknown.SetAudioData(9, 22050, unknown.GetAudioData());
    EXPECT_EQ(unknown.GetFormat(), 9);
    unknown.CheckConsistency();
    EXPECT_EQ(unknown.GetFormat(), kAudioFormatNone);
    EXPECT_EQ(unknown.CreateBuffer(), 0u);

    // Ogg data without the OpenAL format streams through the decoder, which this player does not have:
    // the channel fails to start, after starting the feeder thread.
    AudioClip& vorbis = scene.MakeToneClip(441.0f, 0.05f);
    // The bytes are still those of the tone; the new format alone selects the decoded stream.
    vorbis.SetAudioData(kAudioFormatOggVorbis, 22050, vorbis.GetAudioData());
    ASSERT_EQ(vorbis.GetChannelKind(), kChannelDecodedStream);
    AudioSource& source = scene.AddSource(Vector3f(), &vorbis);
    source.Play();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.GetMainChannel().GetSource(), 0u);
    EXPECT_TRUE(AudioChannel::IsFeederRunning());
    // The feeder follows the manager's pause state: it stops here and starts again on resume,
    // although the source never began to play.
    scene.Manager().SetPause(true);
    EXPECT_FALSE(AudioChannel::IsFeederRunning());
    scene.Manager().SetPause(false);
    EXPECT_TRUE(AudioChannel::IsFeederRunning());

    // With decompression on load the clip gets a buffer, which stays empty since the decoder fails.
    vorbis.SetDecompressOnLoad(true);
    // A nonzero result shows only that a buffer exists, unlike the 0 for the unknown format above;
    // its contents are not checked.
    EXPECT_NE(vorbis.CreateBuffer(), 0u);
}
} // namespace
