# Read by CTest after the engine tests are discovered: the sound device's tests carry the
# label audio (`ctest -L audio`). They need no display and no sound card.
foreach(name IN LISTS engine_tests_TESTS)
  if(name MATCHES "^OpenAlAudioBackendTest\\.")
    set_tests_properties("${name}" PROPERTIES LABELS audio)
  endif()
endforeach()
