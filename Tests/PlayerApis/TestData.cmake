# Data folders the player program plays in these tests: each fixture folder holds a "mainData" document (and
# the documents of its further levels, "level0.json" and on) and the scripts of its "Assembly - CSharp.dll",
# built with the engine's default resources beside them; its audio clips name the build's synthesised sounds.
# The test program finds a fixture's folder as ZELVO_PLAYER_<NAME>_DATA and its source folder (input scripts)
# as ZELVO_PLAYER_<NAME>_SOURCE. The documents of a fixture's "Web" folder (files a script downloads: bundles,
# web streams) are built into a folder of their own, ZELVO_PLAYER_<NAME>_WEB, out of the player's sight.
if(TARGET PlayerApisTests)
  function(zelvo_player_api_fixture name)
    string(TOUPPER "${name}" upper)
    set(source "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/Fixtures/${name}")
    set(folder "${CMAKE_CURRENT_BINARY_DIR}/PlayerApiFixtures/${name}")
    set(assembly "${folder}/Assembly - CSharp.dll")
    file(GLOB scripts CONFIGURE_DEPENDS "${source}/*.cs")
    file(GLOB documents CONFIGURE_DEPENDS "${source}/*.json")
    add_custom_command(
      OUTPUT "${assembly}"
      COMMAND "${CMAKE_COMMAND}" -E make_directory "${folder}"
      COMMAND "${ZELVO_MCS}" -nologo -warnaserror+ -target:library "-out:${assembly}"
              "-r:${CMAKE_BINARY_DIR}/Managed/ZelvoEngine.dll" ${scripts}
      DEPENDS ${scripts} managed_ZelvoEngine
      COMMENT "Compiling the ${name} fixture's scripts"
      VERBATIM)
    add_custom_target(PlayerApi${name}Scripts DEPENDS "${assembly}")
    zelvo_build_data(TARGET PlayerApi${name}Data OUTPUT_DIR "${folder}"
                     SOURCES ${documents} "${PROJECT_SOURCE_DIR}/Data/Demo/zelvo default resources.json"
                     OPTIONS --assemblies "${folder}" --audio "${CMAKE_BINARY_DIR}/Sounds"
                     DEPENDS PlayerApi${name}Scripts "${assembly}" ZelvoSounds)
    add_dependencies(PlayerApisTests PlayerApi${name}Data)
    target_compile_definitions(PlayerApisTests PRIVATE "ZELVO_PLAYER_${upper}_DATA=\"${folder}\""
                                                       "ZELVO_PLAYER_${upper}_SOURCE=\"${source}\"")
    file(GLOB web_documents CONFIGURE_DEPENDS "${source}/Web/*.json")
    if(web_documents)
      zelvo_build_data(TARGET PlayerApi${name}WebData OUTPUT_DIR "${folder}Web" SOURCES ${web_documents})
      add_dependencies(PlayerApisTests PlayerApi${name}WebData)
      target_compile_definitions(PlayerApisTests PRIVATE "ZELVO_PLAYER_${upper}_WEB=\"${folder}Web\"")
    endif()
  endfunction()

  file(GLOB fixtures RELATIVE "${CMAKE_CURRENT_LIST_DIR}/Fixtures" CONFIGURE_DEPENDS
       "${CMAKE_CURRENT_LIST_DIR}/Fixtures/*/mainData.json")
  foreach(fixture IN LISTS fixtures)
    get_filename_component(name "${fixture}" DIRECTORY)
    zelvo_player_api_fixture("${name}")
  endforeach()
endif()

# The fixtures whose scripts download are served by a test's local HTTP server. The media tests write the JPEGs
# their scripts load, serve the pictures their scripts download, and serve the movie fixture's movie (red, green
# and blue for 0.3 s each, and a yellow one that must never show).
if(TARGET PlayerApisTests)
  # Every test here runs the player program: building the tests builds it too.
  add_dependencies(PlayerApisTests Dravenholt)
  set(media_movie_folder "${CMAKE_CURRENT_BINARY_DIR}/PlayerApiFixtures/MediaMovie/Raw")
  add_custom_command(
    OUTPUT "${media_movie_folder}/colours.avi" "${media_movie_folder}/yellow.avi"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${media_movie_folder}"
    COMMAND $<TARGET_FILE:ZelvoMovieMaker> --output "${media_movie_folder}/colours.avi" --size 64x48 --fps 10
            ff0000:3 00ff00:3 0000ff:3
    COMMAND $<TARGET_FILE:ZelvoMovieMaker> --output "${media_movie_folder}/yellow.avi" --size 64x48 --fps 10
            ffff00:3
    DEPENDS ZelvoMovieMaker
    COMMENT "Making the movie fixture's movies"
    VERBATIM)
  add_custom_target(PlayerApiMediaMovies DEPENDS "${media_movie_folder}/colours.avi" "${media_movie_folder}/yellow.avi")
  add_dependencies(PlayerApisTests PlayerApiMediaMovies)
  target_sources(PlayerApisTests PRIVATE "${PROJECT_SOURCE_DIR}/Tests/Web/LocalHTTPServer.cpp")
  # The grey pictures with and without colour chunks (Tests/Graphics/TestData.cmake), served to the download
  # probe.
  add_dependencies(PlayerApisTests ZelvoGammaPictures)
  target_compile_definitions(PlayerApisTests PRIVATE "ZELVO_GAMMA_PICTURES=\"${ZELVO_GAMMA_PICTURES}\"")
  # A damaged level the level fuzz target found, played by the player.
  target_compile_definitions(PlayerApisTests PRIVATE
                             "ZELVO_LEVEL_FUZZ_CORPUS=\"${PROJECT_SOURCE_DIR}/Fuzz/corpus/LevelLoadFuzzer\"")
endif()

# The touch-to-cancel fixture's movie: red for 0.3 s, green for 0.6 s, then blue, which a cancelled movie
# never reaches.
if(TARGET PlayerApisTests)
  set(movie_cancel_folder "${CMAKE_CURRENT_BINARY_DIR}/PlayerApiFixtures/MovieCancel/Raw")
  add_custom_command(
    OUTPUT "${movie_cancel_folder}/colours.avi"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${movie_cancel_folder}"
    COMMAND $<TARGET_FILE:ZelvoMovieMaker> --output "${movie_cancel_folder}/colours.avi" --size 64x48 --fps 10
            ff0000:3 00ff00:6 0000ff:3
    DEPENDS ZelvoMovieMaker
    COMMENT "Making the touch-to-cancel fixture's movie"
    VERBATIM)
  add_custom_target(PlayerApiMovieCancelMovie DEPENDS "${movie_cancel_folder}/colours.avi")
  add_dependencies(PlayerApisTests PlayerApiMovieCancelMovie)
endif()

# The encoded-movie fixture's movies, written by Debian's ffmpeg as phones and cameras write them (H.264 and
# AAC in .m4v, .mp4, .mov and MPEG-TS), with the damaged ones beside them, and the movie the stream tests
# serve (stream.ts).
if(TARGET PlayerApisTests)
  find_program(ZELVO_FFMPEG ffmpeg REQUIRED)
  set(encoded_movie_folder "${CMAKE_CURRENT_BINARY_DIR}/PlayerApiFixtures/EncodedMovies/Raw")
  set(encoded_movies narrow.m4v even.mp4 square.mov portrait.mp4 hd.mp4 hd720.mp4 sd709.mp4 full.mp4 shape.m4v single.m4v slow.mp4 cut.mp4
                     empty.m4v noise.m4v sound.m4v turned90.mp4 turned180.mp4 turned270.mp4 wide.mp4 joined.ts tone.mp4
                     tone51.mp4 silent.mp4 stream.ts longsound.mp4 cover.m4a early22.mov early48.mov gap.ts back.ts)
  list(TRANSFORM encoded_movies PREPEND "${encoded_movie_folder}/")
  add_custom_command(
    OUTPUT ${encoded_movies}
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/MakeEncodedMovies.sh" "${ZELVO_FFMPEG}" "${encoded_movie_folder}"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/MakeEncodedMovies.sh"
    COMMENT "Encoding the encoded-movie fixture's movies"
    VERBATIM)
  add_custom_target(PlayerApiEncodedMovies DEPENDS ${encoded_movies})
  add_dependencies(PlayerApisTests PlayerApiEncodedMovies)
endif()

# The standard-server fixture's server is a script for Python 3's standard library (Fixtures/StandardServer).
if(TARGET PlayerApisTests)
  find_program(ZELVO_PYTHON3 python3 REQUIRED)
  target_compile_definitions(PlayerApisTests PRIVATE "ZELVO_PYTHON3=\"${ZELVO_PYTHON3}\"")
endif()

# A movie with sound for the audio-session fixture: a second of grey with a 1 kHz tone, which the game's music
# and chord (110 Hz and up) keep clear of.
if(TARGET PlayerApisTests)
  set(audio_session_movie "${CMAKE_CURRENT_BINARY_DIR}/PlayerApiFixtures/AudioSession/Raw/tone.mp4")
  add_custom_command(
    OUTPUT "${audio_session_movie}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_CURRENT_BINARY_DIR}/PlayerApiFixtures/AudioSession/Raw"
    COMMAND "${ZELVO_FFMPEG}" -nostdin -v error -y -f lavfi -i "color=c=0x808080:s=160x120:r=30:d=1" -f lavfi -i
            "sine=frequency=1000:sample_rate=48000:duration=1" -c:v libx264 -pix_fmt yuv420p -threads 1 -c:a aac
            -ac 2 -shortest -bitexact -fflags +bitexact "${audio_session_movie}"
    COMMENT "Encoding the audio-session fixture's movie"
    VERBATIM)
  add_custom_target(PlayerApiAudioSessionMovie DEPENDS "${audio_session_movie}")
  add_dependencies(PlayerApisTests PlayerApiAudioSessionMovie)
endif()

# A second of a 441 Hz tone in 16-bit stereo at 96 kHz, as Debian's ffmpeg writes it (an extensible header),
# beside the synthesised sounds where the fixtures' clips find it: the audio-recovery fixture's second level
# plays it.
if(TARGET PlayerApisTests)
  set(high_rate_sound "${CMAKE_BINARY_DIR}/Sounds/tone96k.wav")
  add_custom_command(
    OUTPUT "${high_rate_sound}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${CMAKE_BINARY_DIR}/Sounds"
    COMMAND "${ZELVO_FFMPEG}" -nostdin -v error -y -f lavfi -i "sine=frequency=441:sample_rate=96000:duration=1"
            -ac 2 -c:a pcm_s16le -bitexact -fflags +bitexact "${high_rate_sound}"
    COMMENT "Writing the 96 kHz stereo sound with ffmpeg"
    VERBATIM)
  add_custom_target(PlayerApiHighRateSound DEPENDS "${high_rate_sound}")
  add_dependencies(PlayerApiAudioRecoveryData PlayerApiHighRateSound)
endif()

# The game's data folder the sound-server tests play in a window.
if(TARGET PlayerApisTests)
  if(TARGET ZelvoGameData)
    add_dependencies(PlayerApisTests ZelvoGameData)
  endif()
  target_compile_definitions(PlayerApisTests PRIVATE "ZELVO_GAME_DATA=\"${CMAKE_BINARY_DIR}/Game\"")
endif()
