# cmake -DFOLDER=<data folder> -P WriteAssemblyDigests.cmake
# Writes "<FOLDER>/assembly digests": the SHA-256 digest, the size in bytes and the name of every assembly file
# of the folder and of its "Managed" folder (the assemblies, their ahead-of-time images and their symbol
# files), one a line, which the player checks before its runtime reads any of them.
if(NOT FOLDER)
  message(FATAL_ERROR "WriteAssemblyDigests.cmake needs FOLDER")
endif()
set(patterns "")
foreach(prefix IN ITEMS "" "Managed/")
  foreach(suffix IN ITEMS dll exe dll.so exe.so dll.mdb exe.mdb)
    list(APPEND patterns "${FOLDER}/${prefix}*.${suffix}")
  endforeach()
endforeach()
file(GLOB files LIST_DIRECTORIES false RELATIVE "${FOLDER}" ${patterns})
list(SORT files)
set(text "# The SHA-256 digest, the size in bytes and the name of each assembly file of this folder, as the build wrote it\n")
foreach(name IN LISTS files)
  file(SHA256 "${FOLDER}/${name}" digest)
  file(SIZE "${FOLDER}/${name}" size)
  string(APPEND text "${digest} ${size} ${name}\n")
endforeach()
# Written whole under another name first: a build that stops halfway leaves no list that names half the files.
file(WRITE "${FOLDER}/assembly digests.writing" "${text}")
file(RENAME "${FOLDER}/assembly digests.writing" "${FOLDER}/assembly digests")
