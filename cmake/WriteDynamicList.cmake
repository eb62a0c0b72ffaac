# Writes a shared library's dynamic list (ld --dynamic-list): the symbols whose references from
# within the library still bind by name, all else binding to the library's own definition. Those
# are the data its objects define (a program may use a copy of it, and an inline or template
# variable or a function's static is one object across all libraries), but for vtables, VTTs
# and type descriptions, which are never written and whose copies compare equal by name.
#   cmake -DNM=nm -DOUTPUT=file -P WriteDynamicList.cmake a.o b.o ...
set(objects "")
set(script_seen FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE ${last})
  if(script_seen)
    list(APPEND objects "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "-P")
    set(script_seen TRUE)
  endif()
endforeach()
list(POP_FRONT objects)  # the script itself
execute_process(COMMAND ${NM} --defined-only --extern-only ${objects}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list the symbols of ${objects}: ${errors}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${listing}")
set(names "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-f]* [BDGRSVvu] ([^ ]+)$")
    set(name "${CMAKE_MATCH_1}")
    if(NOT name MATCHES "^_ZT[VISTC]")
      list(APPEND names "${name}")
    endif()
  endif()
endforeach()
list(REMOVE_DUPLICATES names)
list(SORT names)
# A list names at least one symbol; this one no object defines.
set(text "{\n  nimbo_no_such_symbol;\n")
foreach(name IN LISTS names)
  string(APPEND text "  ${name};\n")
endforeach()
string(APPEND text "};\n")
# Left as it is when nothing changed, so that what depends on it is not made again.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" previous)
  if(previous STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
