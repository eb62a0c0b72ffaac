# A program that starts the module has its dynamic loader resolve some ten thousand symbol
# references at start, each by asking the loaded libraries in the program's search order (the
# program, then what it links, breadth first) until one defines the symbol. The platform's own
# libraries came first in that order, the C and C++ runtimes, glib and ICU behind them and the
# libraries the text stack pulls in further still: a reference to malloc or to a glib function
# asked some twenty libraries first, and that search was half of what the loader did.
# nimbo_system_libraries_first(TARGET) names the system libraries the platform links, the most
# referenced first, ahead of the platform's own. Only libraries every program that starts the
# module loads anyway are named: the set loaded stays the same, and so does every binding, as
# none of these defines a symbol of the platform (the copies of header-only code that both hold
# are one code).
set(NIMBO_SEARCHED_FIRST "")
foreach(name IN ITEMS libstdc++.so.6 libc.so.6 libm.so.6 glib-2.0 gobject-2.0 icuuc harfbuzz
                      pango-1.0 cairo freetype fontconfig pixman-1 boost_url pcre2-8 png16)
  string(MAKE_C_IDENTIFIER "NIMBO_SEARCHED_${name}" variable)
  find_library(${variable} NAMES ${name} NO_CACHE)
  if(${variable})
    list(APPEND NIMBO_SEARCHED_FIRST "${${variable}}")
  endif()
endforeach()

function(nimbo_system_libraries_first target)
  if(NOT NIMBO_SEARCHED_FIRST OR NOT CMAKE_SYSTEM_NAME STREQUAL "Linux")
    return()
  endif()
  list(JOIN NIMBO_SEARCHED_FIRST " " files)
  # One option, so that the files stay together and in order, ahead of the program's objects.
  target_link_options(${target} BEFORE PRIVATE
    "SHELL:-Wl,--push-state,--no-as-needed ${files} -Wl,--pop-state")
endfunction()
