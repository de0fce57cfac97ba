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
  endif()
endfunction()
