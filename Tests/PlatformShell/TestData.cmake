# The movie player's test movie: 64x48 at 10 frames a second, three red frames, three green, three blue.
if(TARGET PlatformShellTests)
  set(platform_movie "${CMAKE_CURRENT_BINARY_DIR}/PlatformShellFixtures/Data/Raw/colors.avi")
  get_filename_component(platform_movie_folder "${platform_movie}" DIRECTORY)
  add_custom_command(OUTPUT "${platform_movie}"
                     COMMAND "${CMAKE_COMMAND}" -E make_directory "${platform_movie_folder}"
                     COMMAND $<TARGET_FILE:ZelvoMovieMaker> --output "${platform_movie}" --size 64x48 --fps 10
                             ff0000:3 00ff00:3 0000ff:3
                     DEPENDS ZelvoMovieMaker
                     COMMENT "Making the test movie"
                     VERBATIM)
  add_custom_target(PlatformShellTestMovie DEPENDS "${platform_movie}")
  add_dependencies(PlatformShellTests PlatformShellTestMovie)
  # A network movie's bounds are shown on a movie the tests' local HTTP server trickles in.
  target_sources(PlatformShellTests PRIVATE "${PROJECT_SOURCE_DIR}/Tests/Web/LocalHTTPServer.cpp")
  target_compile_definitions(PlatformShellTests PRIVATE
                             "ZELVO_TEST_MOVIE_BUNDLE=\"${CMAKE_CURRENT_BINARY_DIR}/PlatformShellFixtures\"")
endif()
