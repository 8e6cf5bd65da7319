# Sanitizers apply to everything built, so that the core and its tests agree on the runtime.
if(TARVIK_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(TARVIK_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
# Every test (its discovery too) and every program a test starts runs with the sanitizer
# options below. The suppression files in cmake/sanitizers/ silence reports inside outside
# libraries we can neither instrument nor fix (Qt and its web engine, fontconfig, udev, D-Bus,
# GLib); a fault in our own code still fails its test (sanitizers_still_report_our_faults). The
# options go in through a command prefix (env), since a discovered test cannot be handed several
# variables. The undefined-behaviour sanitizer instruments only our code, so it suppresses
# nothing. new-delete-type-mismatch is off: Qt WebEngine frees objects by a base class of
# another size, and the check cannot be limited to one library; in our code that fault is
# caught when compiling (-Wdelete-non-virtual-dtor, -Wnon-virtual-dtor).
set(sanitizers_dir ${CMAKE_CURRENT_LIST_DIR}/sanitizers)
if(TARVIK_SANITIZE)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env
      "ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:new_delete_type_mismatch=0"
      "LSAN_OPTIONS=suppressions=${sanitizers_dir}/lsan.supp:print_suppressions=0"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
endif()
if(TARVIK_TSAN)
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env
      "TSAN_OPTIONS=suppressions=${sanitizers_dir}/tsan.supp:print_suppressions=0:second_deadlock_stack=1")
endif()
# Fuzzing instruments the whole core for coverage; only the fuzz targets link the fuzzer main.
if(TARVIK_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
