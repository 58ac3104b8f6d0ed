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
