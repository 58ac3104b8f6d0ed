#!/bin/bash
# Writes the EncodedMovies fixture's movies into the folder given (its "Raw"), as a phone or a camera
# writes them: H.264 and AAC from Debian's ffmpeg, every option fixed so that each build writes the same
# bytes. Usage: MakeEncodedMovies.sh FFMPEG FOLDER
set -euo pipefail
ffmpeg=$1
folder=$2
mkdir -p "$folder"
cd "$folder"

encode() {
    "$ffmpeg" -nostdin -v error -y "$@"
}
# Colour frames of the size and seconds at 30 a second (filters after the name), with a 440 Hz tone.
movie() {
    local out=$1 size=$2 seconds=$3 colour=$4
    shift 4
    encode -f lavfi -i "color=c=$colour:s=$size:r=30:d=$seconds" \
        -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$seconds" \
        "$@" -c:v libx264 -pix_fmt yuv420p -threads 1 -c:a aac -shortest -bitexact -fflags +bitexact "$out"
}

# Widths of 8 more than a multiple of 16 (360, 200) and of a multiple of 16 (352), in each container.
movie narrow.m4v 360x240 0.2 0xE02020
movie even.mp4 352x240 0.2 0x20C040
movie square.mov 200x200 0.2 0x3050E0
movie portrait.mp4 360x640 0.2 0xE0C020
# A camera's high-definition clip: red above, green below, converted and tagged with the HD matrix.
movie hd.mp4 1920x1080 0.1 0xFF0000 \
    -vf "drawbox=x=0:y=540:w=1920:h=540:color=0x00FF00:t=fill,scale=out_color_matrix=bt709:out_range=tv" \
    -colorspace bt709 -color_primaries bt709 -color_trc bt709
# The same at 1280 x 720 without the tags, as some cameras write it.
movie hd720.mp4 1280x720 0.1 0xFF0000 \
    -vf "drawbox=x=0:y=360:w=1280:h=360:color=0x00FF00:t=fill,scale=out_color_matrix=bt709:out_range=tv"
# Below 720 lines but tagged with the HD matrix, as phones export a small copy of a clip.
movie sd709.mp4 640x360 0.1 0xFF0000 \
    -vf "drawbox=x=0:y=180:w=640:h=180:color=0x00FF00:t=fill,scale=out_color_matrix=bt709:out_range=tv" \
    -colorspace bt709 -color_primaries bt709 -color_trc bt709
# Samples over the full 0 to 255, tagged so: dark grey above, light grey below (in video range they would
# show darker and lighter).
movie full.mp4 320x240 0.1 0xE8E8E8 -vf "drawbox=x=0:y=0:w=320:h=120:color=0x181818:t=fill,scale=out_range=pc" \
    -color_range pc
# Stored 480 x 360 with pixels 4:3 wide (shown 640 x 360): orange with a blue stripe over stored columns
# 176 to 304.
movie shape.m4v 480x360 0.2 0xF08000 -vf "drawbox=x=176:y=0:w=128:h=360:color=0x0000FF:t=fill,setsar=4/3"
movie single.m4v 176x144 0.2 0xC020C0 -frames:v 1
encode -f lavfi -i "color=c=0x20C0C0:s=320x240:r=15:d=0.4" -f lavfi -i "sine=frequency=440:duration=0.4" \
    -c:v libx264 -pix_fmt yuv420p -threads 1 -c:a aac -shortest -bitexact -fflags +bitexact slow.mp4
# Its index at the front, its second half gone.
movie whole.mp4 320x240 1 0x808080 -movflags +faststart
head -c $(($(stat -c %s whole.mp4) / 2)) whole.mp4 >cut.mp4
rm whole.mp4
: >empty.m4v
# White noise samples: bytes that are no movie, the same every build.
encode -f lavfi -i "anoisesrc=duration=0.05:seed=7:sample_rate=44100" -f s16le noise.m4v
# Sound without pictures: a 1 kHz tone of half a second.
encode -f lavfi -i "sine=frequency=1000:sample_rate=44100:duration=0.5" -c:a aac -bitexact -fflags +bitexact \
    -f mp4 sound.m4v

# A phone's clip as its camera stored it, 640 x 360: red on the left, blue on the right, a green square in
# the top left corner, with the turn that shows it upright in the track's display matrix. ffmpeg writes the
# "rotate" tag into the matrix only when it copies the stream, hence the copy.
movie stored.mp4 640x360 0.2 0xE02020 \
    -vf "drawbox=x=320:y=0:w=320:h=360:color=0x2020E0:t=fill,drawbox=x=0:y=0:w=80:h=80:color=0x20C020:t=fill"
for turn in 90 180 270; do
    encode -i stored.mp4 -c copy -metadata:s:v:0 rotate=$turn -bitexact -fflags +bitexact turned$turn.mp4
done
rm stored.mp4
# The phones' 16:9 width, 854: neither it nor its half (the chroma rows) a multiple of 16.
movie wide.mp4 854x480 0.2 0x40B0A0
# A stream that changes its frame size: 320 x 240 in one colour, then 640 x 480, its top and bottom halves
# in two others, in MPEG-TS parts joined end to end; without reordered frames, so that the second part's times
# go on from the first part's.
part() {
    local out=$1 size=$2 colour=$3 offset=$4
    shift 4
    encode -f lavfi -i "color=c=$colour:s=$size:r=30:d=0.3" "$@" -c:v libx264 -bf 0 -pix_fmt yuv420p -threads 1 \
        -output_ts_offset "$offset" -bitexact -fflags +bitexact -f mpegts "$out"
}
part first.ts 320x240 0xC06020 0
part second.ts 640x480 0x2060C0 0.3 -vf "drawbox=x=0:y=240:w=640:h=240:color=0xE0E0E0:t=fill"
cat first.ts second.ts >joined.ts
rm first.ts second.ts
# Half a second of a 1 kHz tone at 48 kHz under the picture, in stereo and in 5.1 with the tone in the centre
# channel alone (heard only when the channels are mixed down); the same picture without any sound.
tone() {
    local out=$1 colour=$2 layout=$3
    encode -f lavfi -i "color=c=$colour:s=320x240:r=30:d=0.5" \
        -f lavfi -i "sine=frequency=1000:sample_rate=48000:duration=0.5" -af "$layout" \
        -c:v libx264 -pix_fmt yuv420p -threads 1 -c:a aac -bitexact -fflags +bitexact "$out"
}
tone tone.mp4 0xA0E040 "pan=stereo|c0=c0|c1=c0"
tone tone51.mp4 0xE040A0 "pan=5.1|FC=c0"
encode -f lavfi -i "color=c=0x60E0E0:s=320x240:r=30:d=0.5" -c:v libx264 -pix_fmt yuv420p -threads 1 \
    -bitexact -fflags +bitexact silent.mp4
# The stream tests' movie, served over HTTP (MPEG-TS, read from its start to its end without a seek): a
# second of red and then green, and a 1 kHz tone.
encode -f lavfi -i "color=c=0xE02020:s=320x240:r=30:d=1" \
    -f lavfi -i "sine=frequency=1000:sample_rate=48000:duration=1" \
    -vf "drawbox=x=0:y=0:w=320:h=240:color=0x20C020:t=fill:enable='gte(t,0.5)'" -af "pan=stereo|c0=c0|c1=c0" \
    -c:v libx264 -pix_fmt yuv420p -threads 1 -c:a aac -bitexact -fflags +bitexact -f mpegts stream.ts
# Half a second of pictures with a tone of 1.5 s under them; a music file of half a second of the tone with
# its cover picture.
encode -f lavfi -i "color=c=0x40A0E0:s=320x240:r=30:d=0.5" \
    -f lavfi -i "sine=frequency=1000:sample_rate=48000:duration=1.5" -af "pan=stereo|c0=c0|c1=c0" \
    -c:v libx264 -pix_fmt yuv420p -threads 1 -c:a aac -bitexact -fflags +bitexact longsound.mp4
encode -f lavfi -i "color=c=0xE0A020:s=64x48:d=1" -frames:v 1 -f image2 -c:v png cover.png
encode -f lavfi -i "sine=frequency=1000:sample_rate=44100:duration=0.5" -i cover.png -map 0 -map 1 -c:a aac \
    -c:v png -disposition:v attached_pic -bitexact -fflags +bitexact cover.m4a
rm cover.png
# Sync tests: on black, a one-frame white flash and a 40 ms 1 kHz beep at the same instant each second.
flashes="drawbox=x=0:y=0:w=64:h=48:color=white:t=fill:enable='lt(mod(t,1),0.03)'"
# The beeps of a sound at RATE for SECONDS whose time 0 is the pictures' time OFFSET.
beeps() {
    echo "aevalsrc='if(lt(mod(t+($1)+10,1),0.04),0.125*sin(2*PI*1000*t),0)':s=$2:d=$3"
}
# 1.1 s of pictures, the sound starting half a second before them (an edit list that begins inside one of
# its packets): mono at 22,050 Hz and stereo at 48 kHz.
early() {
    local out=$1 rate=$2 channels=$3
    encode -f lavfi -i "color=c=black:s=64x48:r=30:d=1.1,$flashes" -itsoffset -0.5 -f lavfi -i "$(beeps -0.5 "$rate" 1.6)" \
        -ac "$channels" -c:v libx264 -pix_fmt yuv420p -threads 1 -c:a aac -bitexact -fflags +bitexact "$out"
}
early early22.mov 22050 1
early early48.mov 48000 2
# MPEG-TS parts joined end to end, pictures from FROM for SECONDS and sound from SOUNDFROM for SOUNDSECONDS
# at RATE: a sound with a gap (0.3 s to 0.6 s, and at 22,050 Hz after it), and one whose times go back at the
# join (to 0.5 s from 0.7 s).
syncpart() {
    local out=$1 from=$2 seconds=$3 soundFrom=$4 soundSeconds=$5 rate=$6
    encode -f lavfi -i "color=c=black:s=64x48:r=30:d=$seconds,setpts=PTS+$from/TB,$flashes" \
        -f lavfi -i "$(beeps "$soundFrom" "$rate" "$soundSeconds"),asetpts=PTS+$soundFrom/TB" \
        -c:v libx264 -bf 0 -pix_fmt yuv420p -threads 1 -c:a aac -bitexact -fflags +bitexact -copyts -f mpegts "$out"
}
syncpart first.ts 0 0.5 0 0.3 48000
syncpart second.ts 0.5 0.6 0.6 0.5 22050
cat first.ts second.ts >gap.ts
syncpart first.ts 0 0.5 0 0.7 48000
syncpart second.ts 0.5 0.6 0.5 0.6 48000
cat first.ts second.ts >back.ts
rm first.ts second.ts
