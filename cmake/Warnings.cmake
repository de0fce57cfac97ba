# Warnings for the project's own targets.
function(scorewarp_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
                                           -Wno-sign-conversion)
  if(SCOREWARP_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
