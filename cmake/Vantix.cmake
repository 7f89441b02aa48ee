# Helpers shared by every deliverable's CMakeLists.

# vantix_sources(<var> <dir>...): the .cpp files below the given folders, re-globbed on build.
function(vantix_sources var)
  set(found)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE part CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp)
    list(APPEND found ${part})
  endforeach()
  set(${var} ${found} PARENT_SCOPE)
endfunction()

# vantix_module(<name> SUFFIX <.qdx|.qrx> ...): a module the host loads by file name and that
# other deliverables may also link against. Symbols are hidden unless exported.
function(vantix_module name suffix)
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX "${suffix}" OUTPUT_NAME "${name}"
    NO_SONAME OFF
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  # The soname is the file name, so a later dlopen of the file finds the already linked copy.
  target_link_options(${name} PRIVATE "LINKER:-soname,${name}${suffix}")
  # Unique symbols from inline statics would keep an unloaded module mapped.
  target_compile_options(${name} PRIVATE -fno-gnu-unique)
endfunction()

# vantix_tests(<target> LABEL <label> SOURCES ... LIBS ...): one GoogleTest program per deliverable.
function(vantix_tests target)
  cmake_parse_arguments(T "" "LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  # One ctest entry per program: sanitizer start-up is paid once per program, not once per case.
  add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
  set_tests_properties(${target} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
    LABELS ${T_LABEL}
    ENVIRONMENT "VANTIX_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()
