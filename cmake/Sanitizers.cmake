# Opt-in gcc AddressSanitizer + UndefinedBehaviorSanitizer build of everything, JUCE included (make asan uses
# the lighter fuzz build instead, where only our sources are instrumented).
# Float-to-integer overflow is added on purpose: a NaN that reaches an index shows up there first.
option(TINPLATE_SANITIZERS "Build everything with ASan and UBSan" OFF)
if(TINPLATE_SANITIZERS)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

# Sanitizer builds live in build directories of their own (make fuzz, make tsan):
#   fuzz   - clang: libFuzzer coverage, AddressSanitizer and UndefinedBehaviorSanitizer, one executable per target
#   thread - gcc or clang: ThreadSanitizer, for the tests that drive the processor from several threads
# Only our own sources are instrumented (TINPLATE_SANITIZER_FLAGS, applied per source file); JUCE's modules
# are compiled plainly, so a gcc ThreadSanitizer build takes them from ccache. The runtimes still intercept
# every allocation, lock and thread; accesses made inside JUCE's own compiled code go unchecked.
set(TINPLATE_SANITIZE "" CACHE STRING "Sanitizer build: empty, fuzz or thread")

if(TINPLATE_SANITIZE STREQUAL "fuzz")
  set(TINPLATE_SANITIZER_FLAGS -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer -gline-tables-only)
  add_link_options(-fsanitize=address,undefined)
elseif(TINPLATE_SANITIZE STREQUAL "thread")
  set(TINPLATE_SANITIZER_FLAGS -fsanitize=thread -fno-omit-frame-pointer -g1)
  add_link_options(-fsanitize=thread)
elseif(NOT TINPLATE_SANITIZE STREQUAL "")
  message(FATAL_ERROR "TINPLATE_SANITIZE must be empty, fuzz or thread")
endif()

# Instruments the given source files of ours in a sanitizer build; does nothing otherwise.
function(tinplate_sanitize_sources)
  if(TINPLATE_SANITIZER_FLAGS)
    set_property(SOURCE ${ARGN} APPEND PROPERTY COMPILE_OPTIONS ${TINPLATE_SANITIZER_FLAGS})
  endif()
endfunction()
