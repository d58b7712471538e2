# Passes only inside scripts/wine-env.sh (cmake/WineEnvironment.cmake).
include(${CMAKE_CURRENT_LIST_DIR}/WineEnvironment.cmake)
tavimo_in_wine_environment(inside)
if(NOT inside STREQUAL "TRUE")
    message(FATAL_ERROR "Run the tests through scripts/wine-env.sh (or scripts/test.sh): ${inside}")
endif()
