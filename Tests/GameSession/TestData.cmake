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
