# The game's built data folder (Tools/GameContent), the game's sources whose look-ups it must satisfy, and the
# tap that takes the title to the game level.
if(TARGET GameDataTests)
  # Its tests that play the data start the player program: building the tests builds it too.
  add_dependencies(GameDataTests ZelvoGameData Dravenholt)
  target_compile_definitions(GameDataTests PRIVATE
                             "ZELVO_GAME_DATA_DIR=\"${ZELVO_GAME_DATA_DIR}\""
                             "ZELVO_GAME_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}/Managed/Game\""
                             "ZELVO_GAME_START_SCRIPT=\"${CMAKE_CURRENT_LIST_DIR}/Fixtures/start.txt\""
                             "ZELVO_GAME_LEVEL_DOCUMENT=\"${CMAKE_BINARY_DIR}/GameContent/level0.json\"")
endif()
# The tests of the level's placed objects read the level document as JSON.
if(TARGET GameDataTests)
  find_package(nlohmann_json 3 REQUIRED)
  target_link_libraries(GameDataTests PRIVATE nlohmann_json::nlohmann_json)
endif()
