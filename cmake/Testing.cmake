if(NIMBO_TESTS)
  enable_testing()
  include(GoogleTest)
endif()

# 0 registers each test case as a CTest test of its own process. N > 0 registers each test program as
# N tests, each running a shard of its cases in one process: a sanitizer build spends about a second
# starting each process, which is most of its test time when every case has its own.
set(NIMBO_TEST_SHARDS 0 CACHE STRING "Processes per test program (0: one per test case)")

# The optimisation of the test programs' own sources in a Debug tree, after the tree's own flags,
# and of the runners' own sources (nimbo_runner_sources) that tests start. The sanitizer tree
# gives -O0: clang compiles the (large, template-heavy) test sources at -O1 in over twice the time
# of -O0, and a runner's command-line reader (CLI11's templates) likewise, while what they drive
# (the libraries) keeps the tree's -O1 and so most of the instrumented run's speed.
set(NIMBO_TEST_DEBUG_OPTIMIZATION "" CACHE STRING "Optimisation flag of test sources in Debug")

# nimbo_runner_sources(TARGET): a runner program whose own sources only read its command line and
# hand the work to libraries; tests start it.
function(nimbo_runner_sources target)
  if(NIMBO_TEST_DEBUG_OPTIMIZATION)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Debug>:${NIMBO_TEST_DEBUG_OPTIMIZATION}>)
  endif()
endfunction()

# nimbo_test(NAME SOURCES ... LIBS ...): one GoogleTest executable per folder, registered with CTest.
function(nimbo_test name)
  if(NOT NIMBO_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  nimbo_warnings(${name})
  # Test code itself needs no -O2: -O1 halves the cost of compiling the (large) test sources while
  # the libraries under test keep their own optimisation.
  target_compile_options(${name} PRIVATE $<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-O1>)
  if(NIMBO_TEST_DEBUG_OPTIMIZATION)
    target_compile_options(${name} PRIVATE $<$<CONFIG:Debug>:${NIMBO_TEST_DEBUG_OPTIMIZATION}>)
  endif()
  if(NIMBO_FUZZ)
    # The fuzzer's coverage counters serve the fuzz targets alone: the test programs' own sources
    # go without them (the libraries they drive keep theirs), a tenth cheaper to compile and
    # little more than half the size to link.
    target_compile_options(${name} PRIVATE -fno-sanitize=fuzzer-no-link)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  set(env "NIMBO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
  if(NIMBO_TEST_SHARDS GREATER 0)
    math(EXPR last "${NIMBO_TEST_SHARDS} - 1")
    foreach(i RANGE ${last})
      add_test(NAME ${name}/${i} COMMAND ${name})
      set_tests_properties(${name}/${i} PROPERTIES ENVIRONMENT
        "${env};GTEST_TOTAL_SHARDS=${NIMBO_TEST_SHARDS};GTEST_SHARD_INDEX=${i}")
    endforeach()
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "${env}")
  endif()
endfunction()

# nimbo_fuzz(NAME SOURCES ... LIBS ...): a libFuzzer target, built only with NIMBO_FUZZ.
function(nimbo_fuzz name)
  if(NOT NIMBO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY NIMBO_FUZZ_TARGETS ${name})
endfunction()

# nimbo_bench(NAME SOURCES ... LIBS ...): a Google Benchmark program.
function(nimbo_bench name)
  if(NOT NIMBO_BENCH OR NIMBO_FUZZ)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  nimbo_warnings(${name})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  if(TARGET PkgConfig::BENCH_FLOOR_DEPS)
    target_link_libraries(${name} PRIVATE PkgConfig::BENCH_FLOOR_DEPS)
  endif()
endfunction()
