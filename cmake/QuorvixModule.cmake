# One static library per module. Sources are picked up from the module's folder and its
# subfolders, so adding a file never needs a CMake edit; dependencies are what the module
# declares.
set(QUORVIX_WARNINGS -Wall -Wextra -Werror)

function(quorvix_module name)
  cmake_parse_arguments(M "" "" "PUBLIC;PRIVATE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(NOT sources)
    # A module with no code yet: a header-only placeholder so dependants still link.
    add_library(quorvix_${name} INTERFACE)
    add_library(quorvix::${name} ALIAS quorvix_${name})
    target_include_directories(quorvix_${name} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(quorvix_${name} INTERFACE ${M_PUBLIC})
    return()
  endif()
  add_library(quorvix_${name} STATIC ${sources} ${headers})
  add_library(quorvix::${name} ALIAS quorvix_${name})
  target_include_directories(quorvix_${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_compile_options(quorvix_${name} PRIVATE ${QUORVIX_WARNINGS})
  target_link_libraries(quorvix_${name} PUBLIC ${M_PUBLIC} PRIVATE ${M_PRIVATE})
endfunction()

# One test executable per module: every *.cpp under tests/<module>. Its tests carry the module's
# name as a label, so CI can pick a subset with `ctest -L`.
function(quorvix_module_test name)
  cmake_parse_arguments(T "" "" "LIBS;ENV" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${name}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(test_${name} ${sources})
  target_include_directories(test_${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(test_${name} PRIVATE ${QUORVIX_WARNINGS})
  target_link_libraries(test_${name} PRIVATE ${T_LIBS} quorvix_testsupport GTest::gtest
                        GTest::gtest_main GTest::gmock)
  gtest_discover_tests(test_${name} DISCOVERY_TIMEOUT 60 DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS ${name} ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
endfunction()
