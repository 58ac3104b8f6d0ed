# The builder's own tests: it links the builder, and its fixtures are text built like the game's data.
if(TARGET DataBuilderTests)
  file(GLOB data_builder_fixtures CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/Fixtures/*.json")
  set(data_builder_fixture_folder "${CMAKE_CURRENT_BINARY_DIR}/DataBuilderFixtures")
  zelvo_build_data(TARGET DataBuilderFixtures OUTPUT_DIR "${data_builder_fixture_folder}"
                   SOURCES ${data_builder_fixtures})
  add_dependencies(DataBuilderTests DataBuilderFixtures)
  target_link_libraries(DataBuilderTests PRIVATE ZelvoDataBuilderCore)
  target_compile_definitions(DataBuilderTests PRIVATE
                             "ZELVO_DATA_BUILDER_FIXTURES=\"${data_builder_fixture_folder}\"")
endif()

# A level with script behaviours, built by the tool with the test scripts' assemblies.
if(TARGET DataBuilderTests)
  set(script_fixture_folder "${CMAKE_CURRENT_BINARY_DIR}/DataBuilderScriptFixtures")
  set(managed_folder "${CMAKE_BINARY_DIR}/Managed")
  zelvo_build_data(TARGET DataBuilderScriptFixtures OUTPUT_DIR "${script_fixture_folder}"
                   SOURCES "${CMAKE_CURRENT_LIST_DIR}/ScriptFixtures/probelevel.json"
                   OPTIONS --assemblies "${managed_folder}"
                   # Every assembly written into the folder: the tool opens each of them.
                   DEPENDS managed_ZelvoEngine managed_ZelvoTestScripts managed_ZelvoManagedTests managed_Boo.Lang
                           managed_ZelvoScript.Lang "${managed_folder}/ZelvoEngine.dll"
                           "${managed_folder}/ZelvoTestScripts.dll")
  add_dependencies(DataBuilderTests DataBuilderScriptFixtures)
  target_compile_definitions(DataBuilderTests PRIVATE
                             "ZELVO_DATA_BUILDER_SCRIPT_FIXTURES=\"${script_fixture_folder}\"")
endif()

# The demo's built-in resources, for the checks of the shapes the builder generates into them.
if(TARGET DataBuilderTests AND TARGET ZelvoDemoData)
  add_dependencies(DataBuilderTests ZelvoDemoData)
  target_compile_definitions(DataBuilderTests PRIVATE "ZELVO_DEMO_DATA_FOLDER=\"${CMAKE_BINARY_DIR}/Data\"")
endif()

# WAVE files as Debian's ffmpeg writes them, and as ffmpeg, sox, GStreamer and espeak-ng write them into a
# pipe, for the builder's audio clips.
if(TARGET DataBuilderTests)
  find_program(ZELVO_FFMPEG ffmpeg REQUIRED)
  find_program(ZELVO_SOX sox REQUIRED)
  find_program(ZELVO_GST_LAUNCH gst-launch-1.0 REQUIRED)
  find_program(ZELVO_ESPEAK_NG espeak-ng REQUIRED)
  set(wave_folder "${CMAKE_CURRENT_BINARY_DIR}/DataBuilderWaveFiles")
  set(wave_files mono16.wav mono8.wav stereo16-48k.wav stereo16-96k.wav mono24.wav mono32.wav float32.wav alaw.wav
                 surround16.wav reserved64.wav always64.wav ffmpeg-pipe.wav sox-pipe.wav wavenc-pipe.wav
                 espeak-pipe.wav)
  list(TRANSFORM wave_files PREPEND "${wave_folder}/")
  add_custom_command(
    OUTPUT ${wave_files}
    COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/MakeWaveFiles.sh" "${ZELVO_FFMPEG}" "${ZELVO_SOX}" "${ZELVO_GST_LAUNCH}"
            "${ZELVO_ESPEAK_NG}" "${wave_folder}"
    DEPENDS "${CMAKE_CURRENT_LIST_DIR}/MakeWaveFiles.sh"
    COMMENT "Writing the builder's WAVE files with ffmpeg"
    VERBATIM)
  add_custom_target(DataBuilderWaveFiles DEPENDS ${wave_files})
  add_dependencies(DataBuilderTests DataBuilderWaveFiles)
  target_compile_definitions(DataBuilderTests PRIVATE "ZELVO_DATA_BUILDER_WAVE_FILES=\"${wave_folder}\"")
endif()
