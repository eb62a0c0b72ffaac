# Warnings as errors for our own targets only; call nimbo_warnings(target) on each.
function(nimbo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Werror)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports -Wrestrict false positives inside std::string concatenation at -O2 and up.
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # libFuzzer builds use clang 14, whose C++20 support warns on a few valid constructs.
    # typeid of a polymorphic object is meant to look at the dynamic type.
    target_compile_options(${target} PRIVATE -Wno-unused-command-line-argument
                                             -Wno-potentially-evaluated-expression)
  endif()
endfunction()
