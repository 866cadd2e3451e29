# The executable refuses to start on a settings.json without the save scramble strings:
# exit code 1, the reason on the console and in the log, no save file written.
#   cmake -DTREADFIRE=<exe> -DWORK=<scratch folder> -P refuses_damaged_settings.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/content" "${WORK}/data")
file(WRITE "${WORK}/content/settings.json" "{\"serverHost\": \"http://127.0.0.1:8787\", \"LocalSaveXORKey\": 7}\n")
execute_process(COMMAND "${TREADFIRE}" --headless --frames 30 --data-dir "${WORK}/data"
                        --content-dir "${WORK}/content"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "expected exit code 1, got '${rc}'\n${err}")
endif()
if(NOT err MATCHES "cannot start: the save scramble strings")
  message(FATAL_ERROR "the console does not say why:\n${err}")
endif()
file(READ "${WORK}/data/treadfire.log" log)
if(NOT log MATCHES "cannot start: the save scramble strings")
  message(FATAL_ERROR "the log does not say why:\n${log}")
endif()
file(GLOB saves "${WORK}/data/krv*")
if(saves)
  message(FATAL_ERROR "save files were written: ${saves}")
endif()
