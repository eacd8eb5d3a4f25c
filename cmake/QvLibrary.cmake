# qv_library(<folder> [DEPS <targets>...] [SYSTEM <libs>...])
#
# Every source folder is one static library, qv_<folder>, made of the folder's
# *.cpp files; its tests are tests/<folder>/*_test.cpp in one GoogleTest
# executable, test_<folder>, whose cases ctest lists one by one.
function(qv_library folder)
  cmake_parse_arguments(QV "" "" "DEPS;SYSTEM" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(target qv_${folder})
  if(sources)
    add_library(${target} STATIC ${sources})
    set(scope PUBLIC)
  else()
    add_library(${target} INTERFACE)  # headers only
    set(scope INTERFACE)
  endif()
  target_include_directories(${target} ${scope} ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_BINARY_DIR})
  target_link_libraries(${target} ${scope} ${QV_DEPS} ${QV_SYSTEM})

  set(test_dir ${PROJECT_SOURCE_DIR}/tests/${folder})
  file(GLOB tests CONFIGURE_DEPENDS ${test_dir}/*_test.cpp)
  if(QV_TESTS AND tests)
    file(GLOB test_support CONFIGURE_DEPENDS ${test_dir}/support/*.cpp)
    add_executable(test_${folder} ${tests} ${test_support})
    target_include_directories(test_${folder} PRIVATE ${test_dir} ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(test_${folder} PRIVATE ${target} GTest::gtest GTest::gtest_main GTest::gmock)
    target_compile_definitions(test_${folder} PRIVATE
      QV_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QV_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(test_${folder} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()
