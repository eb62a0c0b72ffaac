# A widget that fails to build shows the error box in its place: a screen problem, so --strict
# exits 2. The fish page reads each entry as its cell is built; one without its fish cannot be.
#   cmake -DHOST=... -DFIXTURES=... -DWORK=... -P error_box.cmake
file(REMOVE_RECURSE ${WORK})
file(COPY ${FIXTURES}/ DESTINATION ${WORK})
file(WRITE ${WORK}/api/zz_fish_without_fish.json [=[
[{"path": "/api/v2/tidewisper/fishpond/", "query": {"pond": "broken"},
  "data": {"owned_fishes": [{"amount": 3},
                            {"fish": {"id": "2", "scored_icon_url": "https://img.nimbo.test/fish/fish_2.png"},
                             "amount": 1}]}}]
]=])
execute_process(COMMAND ${HOST} --strict --fixtures ${WORK} "tavlin://nimbo.test/tidewisp/owner_fish?pond=broken"
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${WORK})
# The other cell is built as usual; the failed one is listed.
set(expected "== screen\n  我摸的鱼\n  X1\n.*== problems\n  first screen: error box: A widget failed to build and shows the error box: \"[^\n]*Missing required field .fish.")
if(NOT result STREQUAL "2" OR NOT out MATCHES "${expected}")
  message(FATAL_ERROR "nimbo-host --strict ended with ${result} (not 2), or without the error box:\n${out}${err}")
endif()
message(STATUS "the error box is a screen problem")
