#!/bin/bash
# Writes WAVE files as Debian's ffmpeg writes them (editors write the same headers) into the folder given,
# half a second of a 441 Hz tone each: plain headers for 8- and 16-bit mono and stereo up to 48 kHz, the
# extensible header past that, past 16 bits and past two channels, and the RF64 forms. Then the files that
# ffmpeg, sox, GStreamer's wavenc and espeak-ng write into a pipe, where they cannot go back to write the
# length: each leaves its own placeholder in the data chunk's size.
# Usage: MakeWaveFiles.sh FFMPEG SOX GST-LAUNCH ESPEAK-NG FOLDER
set -euo pipefail
ffmpeg=$1
sox=$2
gst=$3
espeak=$4
folder=$5
mkdir -p "$folder"
cd "$folder"

tone() {
    local out=$1 rate=$2
    shift 2
    "$ffmpeg" -nostdin -v error -y -f lavfi -i "sine=frequency=441:sample_rate=$rate:duration=0.5" "$@" \
        -bitexact -fflags +bitexact "$out"
}

tone mono16.wav 22050 -c:a pcm_s16le
tone mono8.wav 22050 -c:a pcm_u8
tone stereo16-48k.wav 48000 -ac 2 -c:a pcm_s16le
tone stereo16-96k.wav 96000 -ac 2 -c:a pcm_s16le
tone mono24.wav 22050 -c:a pcm_s24le
tone mono32.wav 22050 -c:a pcm_s32le
tone float32.wav 22050 -c:a pcm_f32le
tone alaw.wav 22050 -c:a pcm_alaw
tone surround16.wav 48000 -af "pan=5.1|c0=c0|c1=c0|c2=c0|c3=c0|c4=c0|c5=c0" -c:a pcm_s16le
# "auto" reserves room for the RF64 header in a JUNK chunk and writes a RIFF file while it fits.
tone reserved64.wav 22050 -c:a pcm_s16le -rf64 auto
tone always64.wav 22050 -c:a pcm_s16le -rf64 always

# Through cat, so that no writer sees a file it could seek in.
"$ffmpeg" -nostdin -v error -f lavfi -i "sine=frequency=441:sample_rate=22050:duration=0.5" -c:a pcm_s16le \
    -bitexact -fflags +bitexact -f wav - | cat > ffmpeg-pipe.wav
"$sox" -V1 -n -b 16 -t wav - synth 0.5 sine 441 rate 22050 | cat > sox-pipe.wav
# wavenc ends by seeking back to the header, which a pipe refuses (its one error); its tags chunk follows the
# samples.
{ "$gst" -q audiotestsrc num-buffers=1 samplesperbuffer=11025 freq=441 \
    ! audio/x-raw,format=S16LE,rate=22050,channels=1 ! wavenc ! fdsink fd=1 2>/dev/null || true; } \
    | cat > wavenc-pipe.wav
"$espeak" --stdout "Dravenholt" | cat > espeak-pipe.wav
