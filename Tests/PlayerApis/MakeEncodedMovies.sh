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
encode -f lavfi -i "sine=frequency=440:duration=0.3" -c:a aac -bitexact -fflags +bitexact -f mp4 sound.m4v
