# The tests start the player program on the demo's data (the build's "Data") and on the game's ("Game"), which
# the bundle tests also install with the program: building the tests builds them too.
if(TARGET PlayerTests)
  add_dependencies(PlayerTests Dravenholt ZelvoDemoData)
  if(TARGET ZelvoGameData)
    add_dependencies(PlayerTests ZelvoGameData)
  endif()
endif()

# A data folder whose "mainData" holds a tag manager where the build settings belong.
if(TARGET PlayerTests)
  set(player_wrong_manager_folder "${CMAKE_CURRENT_BINARY_DIR}/PlayerFixtures/WrongManager")
  zelvo_build_data(TARGET PlayerWrongManagerData OUTPUT_DIR "${player_wrong_manager_folder}"
                   SOURCES "${CMAKE_CURRENT_LIST_DIR}/Fixtures/WrongManager/mainData.json")
  add_dependencies(PlayerTests PlayerWrongManagerData)
  target_compile_definitions(PlayerTests PRIVATE
                             "ZELVO_PLAYER_WRONG_MANAGER_DATA=\"${player_wrong_manager_folder}\"")
  target_compile_definitions(PlayerTests PRIVATE
                             "ZELVO_DEMO_INPUT_SCRIPT=\"${CMAKE_SOURCE_DIR}/Data/Demo/input.txt\"")
endif()

# Two levels: the first one's script finds a built-in shader and loads the second, a small hierarchy the
# damaged-data test breaks; the player's built-in resources beside them.
if(TARGET PlayerTests)
  set(player_next_level_folder "${CMAKE_CURRENT_BINARY_DIR}/PlayerFixtures/NextLevel")
  set(player_next_level_assembly "${player_next_level_folder}/Assembly - CSharp.dll")
  set(player_next_level_script "${CMAKE_CURRENT_SOURCE_DIR}/Player/Fixtures/NextLevel/LoadNextLevel.cs")
  add_custom_command(
    OUTPUT "${player_next_level_assembly}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${player_next_level_folder}"
    COMMAND "${ZELVO_MCS}" -nologo -warnaserror+ -target:library "-out:${player_next_level_assembly}"
            "-r:${CMAKE_BINARY_DIR}/Managed/ZelvoEngine.dll" "${player_next_level_script}"
    DEPENDS "${player_next_level_script}" managed_ZelvoEngine
    COMMENT "Compiling the next-level fixture's script"
    VERBATIM)
  add_custom_target(PlayerNextLevelScript DEPENDS "${player_next_level_assembly}")
  zelvo_build_data(TARGET PlayerNextLevelData OUTPUT_DIR "${player_next_level_folder}"
                   SOURCES "${CMAKE_CURRENT_LIST_DIR}/Fixtures/NextLevel/mainData.json"
                           "${CMAKE_CURRENT_LIST_DIR}/Fixtures/NextLevel/level0.json"
                           "${CMAKE_SOURCE_DIR}/Data/Demo/zelvo default resources.json"
                   OPTIONS --assemblies "${player_next_level_folder}"
                   DEPENDS PlayerNextLevelScript "${player_next_level_assembly}")
  add_dependencies(PlayerTests PlayerNextLevelData)
  target_compile_definitions(PlayerTests PRIVATE "ZELVO_PLAYER_NEXT_LEVEL_DATA=\"${player_next_level_folder}\"")
endif()

# A small lit scene (a directional and a point light, fog, a six-sided sky, textured meshes) for the golden
# frame, with the engine's default resources beside it (their skin's fields come from the engine assembly; the
# fixture's folder holds no script assemblies).
if(TARGET PlayerTests)
  set(player_lit_scene_folder "${CMAKE_CURRENT_BINARY_DIR}/PlayerFixtures/LitScene")
  zelvo_build_data(TARGET PlayerLitSceneData OUTPUT_DIR "${player_lit_scene_folder}"
                   SOURCES "${CMAKE_CURRENT_LIST_DIR}/Fixtures/LitScene/mainData.json"
                           "${PROJECT_SOURCE_DIR}/Data/Demo/zelvo default resources.json"
                   OPTIONS --assemblies "${CMAKE_CURRENT_LIST_DIR}/Fixtures/LitScene"
                   DEPENDS managed_ZelvoEngine)
  add_dependencies(PlayerTests PlayerLitSceneData)
  target_compile_definitions(PlayerTests PRIVATE
                             "ZELVO_PLAYER_LIT_SCENE_DATA=\"${player_lit_scene_folder}\""
                             "ZELVO_PLAYER_LIT_SCENE_GOLDEN=\"${CMAKE_CURRENT_LIST_DIR}/Fixtures/LitScene/golden.png\"")
endif()

# An OnGUI script that draws a button, a toggle, a slider, a text field and a window with the built-in skin of
# the engine's default resources; its input script taps the button.
if(TARGET PlayerTests)
  set(player_gui_folder "${CMAKE_CURRENT_BINARY_DIR}/PlayerFixtures/GuiControls")
  set(player_gui_assembly "${player_gui_folder}/Assembly - CSharp.dll")
  set(player_gui_script "${CMAKE_CURRENT_LIST_DIR}/Fixtures/GuiControls/GuiControls.cs")
  add_custom_command(
    OUTPUT "${player_gui_assembly}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${player_gui_folder}"
    COMMAND "${ZELVO_MCS}" -nologo -warnaserror+ -target:library "-out:${player_gui_assembly}"
            "-r:${CMAKE_BINARY_DIR}/Managed/ZelvoEngine.dll" "${player_gui_script}"
    DEPENDS "${player_gui_script}" managed_ZelvoEngine
    COMMENT "Compiling the GUI fixture's script"
    VERBATIM)
  add_custom_target(PlayerGuiScript DEPENDS "${player_gui_assembly}")
  zelvo_build_data(TARGET PlayerGuiData OUTPUT_DIR "${player_gui_folder}"
                   SOURCES "${CMAKE_CURRENT_LIST_DIR}/Fixtures/GuiControls/mainData.json"
                           "${PROJECT_SOURCE_DIR}/Data/Demo/zelvo default resources.json"
                   OPTIONS --assemblies "${player_gui_folder}"
                   DEPENDS PlayerGuiScript "${player_gui_assembly}")
  add_dependencies(PlayerTests PlayerGuiData)
  target_compile_definitions(PlayerTests PRIVATE
                             "ZELVO_PLAYER_GUI_DATA=\"${player_gui_folder}\""
                             "ZELVO_PLAYER_GUI_INPUT=\"${CMAKE_CURRENT_LIST_DIR}/Fixtures/GuiControls/input.txt\"")
endif()

# A script that hands the bindings counts, indices, sizes and rectangles past anything the engine holds and
# renders its camera again from inside that camera's render, then plays on.
if(TARGET PlayerTests)
  set(player_limits_folder "${CMAKE_CURRENT_BINARY_DIR}/PlayerFixtures/ScriptLimits")
  set(player_limits_assembly "${player_limits_folder}/Assembly - CSharp.dll")
  set(player_limits_script "${CMAKE_CURRENT_LIST_DIR}/Fixtures/ScriptLimits/ScriptLimits.cs")
  add_custom_command(
    OUTPUT "${player_limits_assembly}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${player_limits_folder}"
    COMMAND "${ZELVO_MCS}" -nologo -warnaserror+ -target:library "-out:${player_limits_assembly}"
            "-r:${CMAKE_BINARY_DIR}/Managed/ZelvoEngine.dll" "${player_limits_script}"
    DEPENDS "${player_limits_script}" managed_ZelvoEngine
    COMMENT "Compiling the script-limits fixture's script"
    VERBATIM)
  add_custom_target(PlayerLimitsScript DEPENDS "${player_limits_assembly}")
  zelvo_build_data(TARGET PlayerLimitsData OUTPUT_DIR "${player_limits_folder}"
                   SOURCES "${CMAKE_CURRENT_LIST_DIR}/Fixtures/ScriptLimits/mainData.json"
                           "${PROJECT_SOURCE_DIR}/Data/Demo/zelvo default resources.json"
                   OPTIONS --assemblies "${player_limits_folder}"
                   DEPENDS PlayerLimitsScript "${player_limits_assembly}")
  add_dependencies(PlayerTests PlayerLimitsData)
  target_compile_definitions(PlayerTests PRIVATE "ZELVO_PLAYER_LIMITS_DATA=\"${player_limits_folder}\"")
endif()

# The bundle's tests install the build into a temporary prefix and hide the build and source trees from it.
if(TARGET PlayerTests)
  target_compile_definitions(PlayerTests PRIVATE "ZELVO_CMAKE_COMMAND=\"${CMAKE_COMMAND}\""
                                                 "ZELVO_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\"")
endif()

# A script that reports what the running player wired: renderer bounds, a fitted collider, the quality level's
# texture settings and the on-screen keyboard.
if(TARGET PlayerTests)
  set(player_wiring_folder "${CMAKE_CURRENT_BINARY_DIR}/PlayerFixtures/Wiring")
  set(player_wiring_assembly "${player_wiring_folder}/Assembly - CSharp.dll")
  set(player_wiring_script "${CMAKE_CURRENT_LIST_DIR}/Fixtures/Wiring/WiringProbe.cs")
  add_custom_command(
    OUTPUT "${player_wiring_assembly}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${player_wiring_folder}"
    COMMAND "${ZELVO_MCS}" -nologo -warnaserror+ -target:library "-out:${player_wiring_assembly}"
            "-r:${CMAKE_BINARY_DIR}/Managed/ZelvoEngine.dll" "${player_wiring_script}"
    DEPENDS "${player_wiring_script}" managed_ZelvoEngine
    COMMENT "Compiling the wiring fixture's script"
    VERBATIM)
  add_custom_target(PlayerWiringScript DEPENDS "${player_wiring_assembly}")
  zelvo_build_data(TARGET PlayerWiringData OUTPUT_DIR "${player_wiring_folder}"
                   SOURCES "${CMAKE_CURRENT_LIST_DIR}/Fixtures/Wiring/mainData.json"
                           "${CMAKE_SOURCE_DIR}/Data/Demo/zelvo default resources.json"
                   OPTIONS --assemblies "${player_wiring_folder}"
                   DEPENDS PlayerWiringScript "${player_wiring_assembly}")
  add_dependencies(PlayerTests PlayerWiringData)
  target_compile_definitions(PlayerTests PRIVATE "ZELVO_PLAYER_WIRING_DATA=\"${player_wiring_folder}\"")
endif()

# A script that uses the device's services, the keyboard, an address and a download, and a movie of the
# data's raw files (three red frames, three green, three blue at 10 a second); a landscape screen, so that
# its window opens wider than tall. The test's local server answers the download.
if(TARGET PlayerTests)
  set(player_device_folder "${CMAKE_CURRENT_BINARY_DIR}/PlayerFixtures/DeviceServices")
  set(player_device_assembly "${player_device_folder}/Assembly - CSharp.dll")
  set(player_device_script "${CMAKE_CURRENT_LIST_DIR}/Fixtures/DeviceServices/DeviceProbe.cs")
  set(player_device_movie "${player_device_folder}/Raw/colors.avi")
  add_custom_command(
    OUTPUT "${player_device_assembly}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${player_device_folder}"
    COMMAND "${ZELVO_MCS}" -nologo -warnaserror+ -target:library "-out:${player_device_assembly}"
            "-r:${CMAKE_BINARY_DIR}/Managed/ZelvoEngine.dll" "${player_device_script}"
    DEPENDS "${player_device_script}" managed_ZelvoEngine
    COMMENT "Compiling the device fixture's script"
    VERBATIM)
  add_custom_command(
    OUTPUT "${player_device_movie}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${player_device_folder}/Raw"
    COMMAND $<TARGET_FILE:ZelvoMovieMaker> --output "${player_device_movie}" --size 64x48 --fps 10
            ff0000:3 00ff00:3 0000ff:3
    DEPENDS ZelvoMovieMaker
    COMMENT "Making the device fixture's movie"
    VERBATIM)
  add_custom_target(PlayerDeviceScript DEPENDS "${player_device_assembly}" "${player_device_movie}")
  zelvo_build_data(TARGET PlayerDeviceData OUTPUT_DIR "${player_device_folder}"
                   SOURCES "${CMAKE_CURRENT_LIST_DIR}/Fixtures/DeviceServices/mainData.json"
                           "${CMAKE_SOURCE_DIR}/Data/Demo/zelvo default resources.json"
                   OPTIONS --assemblies "${player_device_folder}"
                   DEPENDS PlayerDeviceScript "${player_device_assembly}")
  add_dependencies(PlayerTests PlayerDeviceData)
  target_sources(PlayerTests PRIVATE "${CMAKE_CURRENT_LIST_DIR}/../Web/LocalHTTPServer.cpp")
  target_compile_definitions(PlayerTests PRIVATE "ZELVO_PLAYER_DEVICE_DATA=\"${player_device_folder}\"")
endif()
