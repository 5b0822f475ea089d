# Every GoogleTest binary runs each of its tests in a process of its own (gtest_discover_tests),
# and once more whole, in a shuffled order, with the same properties: a test that leaves
# something behind (an open screen, a global setting, a handler) fails the run it leaks into.
# The seed of a failing order is in the run's output (--gtest_random_seed=N repeats it).
function(mac_discover_tests target)
  cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
  gtest_discover_tests(${target} ${ARGN})
  set(whole ${target}.whole_shuffled)
  add_test(NAME ${whole} COMMAND ${target} --gtest_shuffle)
  if(ARG_PROPERTIES)
    set_tests_properties(${whole} PROPERTIES ${ARG_PROPERTIES})
  endif()
  # The whole binary in one process takes as long as all its tests.
  set_tests_properties(${whole} PROPERTIES TIMEOUT 1500)
  set_property(TEST ${whole} APPEND PROPERTY LABELS whole)
endfunction()
