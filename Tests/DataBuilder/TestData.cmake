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
