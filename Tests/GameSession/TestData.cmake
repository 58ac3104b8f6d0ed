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
