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
