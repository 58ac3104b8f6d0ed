# A movie whose sound starts a quarter of a second before its pictures, written by Debian's ffmpeg: PCM at
# 8000 Hz in blocks of 1024 samples beside three H.264 frames, in Matroska, which keeps negative times.
if(TARGET MovieDecoderTests)
  find_program(ZELVO_FFMPEG ffmpeg REQUIRED)
  set(early_sound_movie "${CMAKE_CURRENT_BINARY_DIR}/MovieDecoderData/sound-before-pictures.mkv")
  get_filename_component(early_sound_folder "${early_sound_movie}" DIRECTORY)
  add_custom_command(OUTPUT "${early_sound_movie}"
                     COMMAND "${CMAKE_COMMAND}" -E make_directory "${early_sound_folder}"
                     COMMAND "${ZELVO_FFMPEG}" -nostdin -v error -y -f lavfi -i "testsrc=size=24x16:rate=10"
                             -itsoffset -0.25 -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.6"
                             -frames:v 3 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -threads 1
                             -c:a pcm_s16le -avoid_negative_ts disabled -bitexact -fflags +bitexact
                             "${early_sound_movie}"
                     COMMENT "Writing the movie whose sound starts before its pictures"
                     VERBATIM)
  add_custom_target(MovieDecoderEarlySoundMovie DEPENDS "${early_sound_movie}")
  add_dependencies(MovieDecoderTests MovieDecoderEarlySoundMovie)
  target_compile_definitions(MovieDecoderTests PRIVATE "ZELVO_EARLY_SOUND_MOVIE=\"${early_sound_movie}\"")
endif()

# Sound without pictures whose rate and channels change partway: two AAC streams in ADTS (which carries both in
# each frame's header), 0.3 s of mono at 22,050 Hz and then 0.3 s of stereo at 48 kHz, written end to end.
if(TARGET MovieDecoderTests)
  set(changing_sound "${CMAKE_CURRENT_BINARY_DIR}/MovieDecoderData/sound-changing-rate.aac")
  set(changing_first "${CMAKE_CURRENT_BINARY_DIR}/MovieDecoderData/sound-22050.aac")
  set(changing_second "${CMAKE_CURRENT_BINARY_DIR}/MovieDecoderData/sound-48000.aac")
  add_custom_command(OUTPUT "${changing_sound}"
                     COMMAND "${CMAKE_COMMAND}" -E make_directory "${early_sound_folder}"
                     COMMAND "${ZELVO_FFMPEG}" -nostdin -v error -y -f lavfi
                             -i "sine=frequency=440:sample_rate=22050:duration=0.3" -c:a aac -bitexact -f adts
                             "${changing_first}"
                     COMMAND "${ZELVO_FFMPEG}" -nostdin -v error -y -f lavfi
                             -i "sine=frequency=440:sample_rate=48000:duration=0.3" -ac 2 -c:a aac -bitexact
                             -f adts "${changing_second}"
                     COMMAND sh -c "cat \"$0\" \"$1\" >\"$2\"" "${changing_first}" "${changing_second}"
                             "${changing_sound}"
                     COMMENT "Writing the sound whose rate changes"
                     VERBATIM)
  add_custom_target(MovieDecoderChangingSound DEPENDS "${changing_sound}")
  add_dependencies(MovieDecoderTests MovieDecoderChangingSound)
  target_compile_definitions(MovieDecoderTests PRIVATE "ZELVO_CHANGING_SOUND=\"${changing_sound}\"")
endif()

# The range tests serve their movies from the downloads tests' server too.
if(TARGET MovieDecoderTests)
  target_sources(MovieDecoderTests PRIVATE "${PROJECT_SOURCE_DIR}/Tests/Web/LocalHTTPServer.cpp")
endif()
