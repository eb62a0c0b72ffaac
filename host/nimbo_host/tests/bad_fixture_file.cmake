# nimbo-host with a fixture folder holding a bad file: it must stop with exit code 1 and an error
# that names the file, never crash.  cmake -DHOST=... -DWORK=... -P bad_fixture_file.cmake
file(REMOVE_RECURSE ${WORK})
file(WRITE ${WORK}/host_replies.json "{}")
file(WRITE ${WORK}/api/broken.json "[{\"path\": \"/api/v2/x\", \"data\": 1},")
execute_process(COMMAND ${HOST} --fixtures ${WORK} "tavlin://nimbo.test/route"
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${WORK})
if(NOT result STREQUAL "1")
  message(FATAL_ERROR "nimbo-host ended with ${result}, not 1: ${out}${err}")
endif()
if(NOT err MATCHES "api/broken.json")
  message(FATAL_ERROR "the error does not name the file: ${err}")
endif()
message(STATUS "${err}")
