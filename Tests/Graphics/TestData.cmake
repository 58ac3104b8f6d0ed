# Grey PNG pictures with and without an sRGB and a gamma chunk, written chunk by chunk by a script for Python 3's
# standard library (MakeGammaPictures.py): the image decoding tests load them, and the player's download tests
# serve them (ZELVO_GAMMA_PICTURES, the folder they are in).
find_program(ZELVO_PYTHON3 python3 REQUIRED)
set(ZELVO_GAMMA_PICTURES "${CMAKE_CURRENT_BINARY_DIR}/GammaPictures")
set(gamma_picture_names plain srgb gamma045 gamma100 srgb-gamma045 srgb-gamma100)
list(TRANSFORM gamma_picture_names PREPEND "${ZELVO_GAMMA_PICTURES}/" OUTPUT_VARIABLE gamma_pictures)
list(TRANSFORM gamma_pictures APPEND ".png")
add_custom_command(
  OUTPUT ${gamma_pictures}
  COMMAND "${ZELVO_PYTHON3}" "${CMAKE_CURRENT_LIST_DIR}/MakeGammaPictures.py" "${ZELVO_GAMMA_PICTURES}"
  DEPENDS "${CMAKE_CURRENT_LIST_DIR}/MakeGammaPictures.py"
  COMMENT "Writing the grey pictures with and without colour chunks"
  VERBATIM)
add_custom_target(ZelvoGammaPictures DEPENDS ${gamma_pictures})
if(TARGET GraphicsTests)
  add_dependencies(GraphicsTests ZelvoGammaPictures)
  target_compile_definitions(GraphicsTests PRIVATE "ZELVO_GAMMA_PICTURES=\"${ZELVO_GAMMA_PICTURES}\"")
endif()
