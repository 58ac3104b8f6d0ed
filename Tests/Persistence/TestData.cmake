# Links between objects are set from text with the builder's own field writer, which does not judge them,
# so that the tests can store links the builder itself refuses.
if(TARGET PersistenceTests)
  target_link_libraries(PersistenceTests PRIVATE ZelvoDataBuilderCore)
endif()
