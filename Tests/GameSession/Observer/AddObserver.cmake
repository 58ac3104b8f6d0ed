# cmake -DDOCUMENTS=DIR -DOUTPUT=DIR -P AddObserver.cmake
# Copies the game's three documents into OUTPUT with the observer added: its script beside the game's, in the
# script list of the main data, and on an object of its own in the level.
foreach(document gamescripts mainData level0)
  file(READ "${DOCUMENTS}/${document}.json" text)
  set(${document} "${text}")
endforeach()

set(ending "\n  ]\n}")
string(FIND "${gamescripts}" "${ending}" at REVERSE)
string(SUBSTRING "${gamescripts}" 0 ${at} gamescripts)
string(APPEND gamescripts ",\n    {\"class\": \"MonoScript\", \"name\": \"Script CraftWatch\", \"localID\": 9001, "
       "\"m_Name\": \"CraftWatch\", \"m_ClassName\": \"CraftWatch\", "
       "\"m_AssemblyIdentifier\": \"Assembly - CSharp.dll\"}${ending}\n")

set(last_script "{\"file\": \"gamescripts\", \"ref\": \"Script WaveBanner\"}")
string(FIND "${mainData}" "${last_script}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the main data lists no script WaveBanner")
endif()
string(REPLACE "${last_script}" "${last_script}, {\"file\": \"gamescripts\", \"ref\": \"Script CraftWatch\"}"
       mainData "${mainData}")

string(FIND "${level0}" "${ending}" at REVERSE)
string(SUBSTRING "${level0}" 0 ${at} level0)
string(APPEND level0
       ",\n    {\"class\": \"GameObject\", \"name\": \"CraftWatch\", \"localID\": 9001, \"m_Name\": \"CraftWatch\", "
       "\"m_Component\": [[4, {\"ref\": \"CraftWatch/Transform\"}], [114, {\"ref\": \"CraftWatch/CraftWatch\"}]]},"
       "\n    {\"class\": \"Transform\", \"name\": \"CraftWatch/Transform\", \"localID\": 9002, "
       "\"m_GameObject\": {\"ref\": \"CraftWatch\"}},"
       "\n    {\"class\": \"MonoBehaviour\", \"name\": \"CraftWatch/CraftWatch\", \"localID\": 9003, "
       "\"m_GameObject\": {\"ref\": \"CraftWatch\"}, \"m_Enabled\": true, "
       "\"m_Script\": {\"file\": \"gamescripts\", \"ref\": \"Script CraftWatch\"}}${ending}\n")

file(MAKE_DIRECTORY "${OUTPUT}")
foreach(document gamescripts mainData level0)
  file(WRITE "${OUTPUT}/${document}.json" "${${document}}")
endforeach()
