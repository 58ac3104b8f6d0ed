# cmake -DDOCUMENTS=DIR -DOUTPUT=DIR -P AddObserver.cmake
# Copies the game's three documents into OUTPUT with the observers added: their scripts beside the game's, in
# the script list of the main data, and each of the watching ones on an object of its own in the level
# (CrashProbeBody goes only on the bodies CrashProbe makes).
foreach(document gamescripts mainData level0)
  file(READ "${DOCUMENTS}/${document}.json" text)
  set(${document} "${text}")
endforeach()

set(ending "\n  ]\n}")
set(last_script "{\"file\": \"gamescripts\", \"ref\": \"Script WaveBanner\"}")
string(FIND "${mainData}" "${last_script}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the main data lists no script WaveBanner")
endif()

set(local_id 9001)
foreach(script CraftWatch CrashProbe CrashProbeBody PlacedWatch)
  math(EXPR transform_id "${local_id} + 1")
  math(EXPR behaviour_id "${local_id} + 2")
  string(FIND "${gamescripts}" "${ending}" at REVERSE)
  string(SUBSTRING "${gamescripts}" 0 ${at} gamescripts)
  string(APPEND gamescripts ",\n    {\"class\": \"MonoScript\", \"name\": \"Script ${script}\", \"localID\": ${local_id}, "
         "\"m_Name\": \"${script}\", \"m_ClassName\": \"${script}\", "
         "\"m_AssemblyIdentifier\": \"Assembly - CSharp.dll\"}${ending}\n")
  string(REPLACE "${last_script}" "${last_script}, {\"file\": \"gamescripts\", \"ref\": \"Script ${script}\"}"
         mainData "${mainData}")
  if(NOT script STREQUAL "CrashProbeBody")
    string(FIND "${level0}" "${ending}" at REVERSE)
    string(SUBSTRING "${level0}" 0 ${at} level0)
    string(APPEND level0
           ",\n    {\"class\": \"GameObject\", \"name\": \"${script}\", \"localID\": ${local_id}, \"m_Name\": \"${script}\", "
           "\"m_Component\": [[4, {\"ref\": \"${script}/Transform\"}], [114, {\"ref\": \"${script}/${script}\"}]]},"
           "\n    {\"class\": \"Transform\", \"name\": \"${script}/Transform\", \"localID\": ${transform_id}, "
           "\"m_GameObject\": {\"ref\": \"${script}\"}},"
           "\n    {\"class\": \"MonoBehaviour\", \"name\": \"${script}/${script}\", \"localID\": ${behaviour_id}, "
           "\"m_GameObject\": {\"ref\": \"${script}\"}, \"m_Enabled\": true, "
           "\"m_Script\": {\"file\": \"gamescripts\", \"ref\": \"Script ${script}\"}}${ending}\n")
  endif()
  math(EXPR local_id "${local_id} + 10")
endforeach()

file(MAKE_DIRECTORY "${OUTPUT}")
foreach(document gamescripts mainData level0)
  file(WRITE "${OUTPUT}/${document}.json" "${${document}}")
endforeach()
