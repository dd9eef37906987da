# Opt-in AddressSanitizer + UndefinedBehaviorSanitizer build (`make asan` configures it in build-asan).
# Float-to-integer overflow is added on purpose: a NaN that reaches an index shows up there first.
option(TINPLATE_SANITIZERS "Build everything with ASan and UBSan" OFF)
if(TINPLATE_SANITIZERS)
  add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()
