# Builds one layering probe and checks the outcome its first line expects: "builds", or
# "fails <regex>" where the build tool's output must match the pattern (so that a probe
# failing for another reason does not pass).
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(EXPECT STREQUAL "builds")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TARGET} should build but failed:\n${out}")
  endif()
elseif(EXPECT MATCHES "^fails (.+)$")
  set(pattern "${CMAKE_MATCH_1}")
  if(rc EQUAL 0)
    message(FATAL_ERROR "${TARGET} should fail to build but built")
  endif()
  if(NOT out MATCHES "${pattern}")
    message(FATAL_ERROR "${TARGET} failed, but not with \"${pattern}\":\n${out}")
  endif()
else()
  message(FATAL_ERROR "${TARGET}: unknown expectation \"${EXPECT}\"")
endif()
