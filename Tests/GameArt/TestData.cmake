# The game's art: the tests read the tool's tables and the files the build wrote.
if(TARGET GameArtTests)
  target_link_libraries(GameArtTests PRIVATE ZelvoGameArtCore)
  add_dependencies(GameArtTests ZelvoGameArtFiles)
  target_compile_definitions(GameArtTests PRIVATE "ZELVO_GAME_ART_DIR=\"${ZELVO_GAME_ART_DIR}\""
                                                  "ZELVO_GAME_ART_MANIFEST=\"${PROJECT_SOURCE_DIR}/Tools/GameArt/README.md\"")
endif()
