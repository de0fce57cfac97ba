# Warnings for the project's own targets, in the flags of the compiler at hand: GNU-style ones
# (GCC, Clang, mingw-w64) or MSVC's.
function(scorewarp_warnings target)
  if(MSVC)
    target_compile_options(${target} PRIVATE /W4 /permissive-)
    if(SCOREWARP_WERROR)
      target_compile_options(${target} PRIVATE /WX)
    endif()
    return()
  endif()
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(SCOREWARP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    # GCC 12 at -O3 (the bench preset) warns of overlapping copies inside std::string's own
    # inlined code (GCC bug 105329); it stays a warning there.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_compile_options(${target} PRIVATE -Wno-error=restrict)
    endif()
  endif()
endfunction()
