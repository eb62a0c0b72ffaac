# cmake -DLDD=... -DPROGRAM=... -DFORBIDDEN="libheif;libavif" -P CheckLoadedLibraries.cmake
# Fails when the program (or shared library) loads, directly or through another library, a
# library whose name starts with one of the forbidden names.
execute_process(COMMAND ${LDD} ${PROGRAM} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot list the libraries of ${PROGRAM}")
endif()
set(found)
foreach(name IN LISTS FORBIDDEN)
  if(listing MATCHES "(^|[\n\t ])(${name}[^ \n]*)")
    list(APPEND found ${CMAKE_MATCH_2})
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${PROGRAM} loads ${found}")
endif()
