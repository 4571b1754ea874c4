# The UI engine in a desktop window, on the offscreen backend.
list(APPEND VOZADEZARER_TEST_SOURCES test_wince.cpp test_wince_services.cpp)

# The same engine on the SDL backend in a real X server started by xvfb-run: a fixture page in
# the window, clicked through the platform queue, its frame read back. Skipped (exit code 77)
# where xvfb-run is not installed. Leak checking is off here: the desktop libraries SDL loads
# keep blocks without usable stacks; the engine's own leaks are checked by the offscreen tests.
if(TARGET vozadezarer)
  add_executable(vozadezarer_wince_sdl test_wince_sdl.cpp)
  target_link_libraries(vozadezarer_wince_sdl PRIVATE vozadezarer)
  target_compile_definitions(vozadezarer_wince_sdl PRIVATE ONDREL_FIXTURES="${ONDREL_FIXTURES}")
  ondrel_warnings(vozadezarer_wince_sdl)
  add_test(NAME vozadezarer_wince_sdl_xvfb
           COMMAND sh -c "command -v xvfb-run >/dev/null 2>&1 || exit 77; exec xvfb-run -a -s '-screen 0 1024x768x24' \"$0\""
                   $<TARGET_FILE:vozadezarer_wince_sdl>)
  set_tests_properties(vozadezarer_wince_sdl_xvfb PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 120 RESOURCE_LOCK xserver
                       ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
