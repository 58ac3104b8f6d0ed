# The game's data folder (built by the content tool) and the checked-in session played on it.
if(TARGET GameSessionTests)
  if(TARGET ZelvoGameData)
    add_dependencies(GameSessionTests ZelvoGameData)
  endif()
  add_dependencies(GameSessionTests Dravenholt)
  target_compile_definitions(GameSessionTests PRIVATE
                             "ZELVO_GAME_DATA=\"${CMAKE_BINARY_DIR}/Game\""
                             "ZELVO_GAME_SESSION_SCRIPT=\"${PROJECT_SOURCE_DIR}/Data/Game/session.txt\"")
endif()
if(TARGET GameSessionTests)
  target_compile_definitions(GameSessionTests PRIVATE
                             "ZELVO_GAME_PLAYTHROUGH_SCRIPT=\"${PROJECT_SOURCE_DIR}/Data/Game/playthrough.txt\"")
endif()

# The same game with every picture stored at full depth (ARGB32) and at the size the art tool draws it: the
# reference whose frames show that the game's compact texture formats and sizes keep its look.
if(TARGET GameSessionTests AND TARGET ZelvoGameDocuments)
  set(full_depth_dir "${CMAKE_CURRENT_BINARY_DIR}/GameSessionFullDepth")
  get_property(full_depth_first_pass GLOBAL PROPERTY zelvo_managed_output_GameFirstPass)
  get_property(full_depth_scripts GLOBAL PROPERTY zelvo_managed_output_Game)
  set(full_depth_assemblies "${full_depth_dir}/Assembly - CSharp - first pass.dll"
                            "${full_depth_dir}/Assembly - CSharp.dll")
  add_custom_command(OUTPUT ${full_depth_assemblies}
                     COMMAND "${CMAKE_COMMAND}" -E make_directory "${full_depth_dir}"
                     COMMAND "${CMAKE_COMMAND}" -E copy "${full_depth_first_pass}" "${full_depth_scripts}"
                             "${full_depth_dir}"
                     DEPENDS managed_GameFirstPass managed_Game "${full_depth_first_pass}" "${full_depth_scripts}"
                     VERBATIM)
  set(full_depth_documents "${CMAKE_BINARY_DIR}/GameContent/gamescripts.json"
                           "${CMAKE_BINARY_DIR}/GameContent/mainData.json" "${CMAKE_BINARY_DIR}/GameContent/level0.json")
  zelvo_build_data(TARGET GameSessionFullDepthData OUTPUT_DIR "${full_depth_dir}"
                   SOURCES ${full_depth_documents} "${PROJECT_SOURCE_DIR}/Data/Demo/zelvo default resources.json"
                   OPTIONS --assemblies "${full_depth_dir}" --images "${CMAKE_BINARY_DIR}/GameArt"
                           --audio "${CMAKE_BINARY_DIR}/GameArt" --texture-format ARGB32
                           --texture-max-size 1024
                   DEPENDS ${full_depth_assemblies} ZelvoGameDocuments ${full_depth_documents})
  add_dependencies(GameSessionTests GameSessionFullDepthData)
  target_compile_definitions(GameSessionTests PRIVATE "ZELVO_GAME_FULL_DEPTH_DATA=\"${full_depth_dir}\"")
endif()
if(TARGET GameSessionTests)
  target_compile_definitions(GameSessionTests PRIVATE
                             "ZELVO_GAME_SESSION_FIXTURES=\"${CMAKE_CURRENT_LIST_DIR}/Fixtures\"")
endif()
if(TARGET GameSessionTests)
  target_compile_definitions(GameSessionTests PRIVATE "ZELVO_GAME_ART_DIR=\"${CMAKE_BINARY_DIR}/GameArt\"")
endif()

# The game's data with a test's observers added (Observer/): the game's scripts compiled again with the observers
# beside them, and the game's documents with the observers' objects added to the level. They write to the log what
# the turret crafts and the wrecks do, and the crash probe puts bodies and opponents in the player craft's way.
if(TARGET GameSessionTests AND TARGET ZelvoGameDocuments)
  set(observed_dir "${CMAKE_CURRENT_BINARY_DIR}/GameSessionObserved")
  get_property(observed_first_pass GLOBAL PROPERTY zelvo_managed_output_GameFirstPass)
  get_property(observed_engine GLOBAL PROPERTY zelvo_managed_output_ZelvoEngine)
  file(GLOB_RECURSE observed_sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/Managed/Game/*.cs")
  list(FILTER observed_sources EXCLUDE REGEX "/FirstPass/")
  list(SORT observed_sources)
  file(GLOB observer_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_LIST_DIR}/Observer/*.cs")
  list(SORT observer_sources)
  list(APPEND observed_sources ${observer_sources})
  set(observed_scripts "${observed_dir}/Assembly - CSharp.dll")
  add_custom_command(OUTPUT "${observed_dir}/Assembly - CSharp - first pass.dll" "${observed_scripts}"
                     COMMAND "${CMAKE_COMMAND}" -E make_directory "${observed_dir}/Raw"
                     COMMAND "${CMAKE_COMMAND}" -E copy "${observed_first_pass}" "${observed_dir}"
                     COMMAND "${ZELVO_MCS}" -nologo -debug -warnaserror+ -target:library "-out:${observed_scripts}"
                             "-r:${observed_engine}" "-r:${observed_first_pass}" ${observed_sources}
                     DEPENDS managed_GameFirstPass managed_ZelvoEngine "${observed_first_pass}" "${observed_engine}"
                             ${observed_sources}
                     COMMENT "Compiling the game's scripts with the test's observer"
                     VERBATIM)
  set(observed_documents_dir "${CMAKE_CURRENT_BINARY_DIR}/GameSessionObservedDocuments")
  set(observed_documents "${observed_documents_dir}/gamescripts.json" "${observed_documents_dir}/mainData.json"
                         "${observed_documents_dir}/level0.json")
  add_custom_command(OUTPUT ${observed_documents}
                     COMMAND "${CMAKE_COMMAND}" "-DDOCUMENTS=${CMAKE_BINARY_DIR}/GameContent"
                             "-DOUTPUT=${observed_documents_dir}" -P "${CMAKE_CURRENT_LIST_DIR}/Observer/AddObserver.cmake"
                     DEPENDS ZelvoGameDocuments "${CMAKE_BINARY_DIR}/GameContent/gamescripts.json"
                             "${CMAKE_BINARY_DIR}/GameContent/mainData.json" "${CMAKE_BINARY_DIR}/GameContent/level0.json"
                             "${CMAKE_CURRENT_LIST_DIR}/Observer/AddObserver.cmake"
                     COMMENT "Adding the test's observer to the game's documents"
                     VERBATIM)
  zelvo_build_data(TARGET GameSessionObservedData OUTPUT_DIR "${observed_dir}"
                   SOURCES ${observed_documents} "${PROJECT_SOURCE_DIR}/Data/Demo/zelvo default resources.json"
                   OPTIONS --assemblies "${observed_dir}" --images "${CMAKE_BINARY_DIR}/GameArt"
                           --audio "${CMAKE_BINARY_DIR}/GameArt"
                   DEPENDS "${observed_scripts}" ${observed_documents})
  add_dependencies(GameSessionTests GameSessionObservedData)
  target_compile_definitions(GameSessionTests PRIVATE "ZELVO_GAME_OBSERVED_DATA=\"${observed_dir}\"")
endif()
