# Reading what an ELF file asks of the dynamic linker, for the checks of what a built file binds
# and looks for at load (tests/plugin/check_sections, check_imports, tests/sim/check_runpaths).
# A file that cannot be read stops the script.

# elf_imports(FILE NM OUT): the names FILE leaves to the dynamic linker (nm -D --undefined-only),
# one list entry each, with its version.
function(elf_imports file nm out)
  execute_process(COMMAND ${nm} -D --undefined-only ${file} OUTPUT_VARIABLE lines
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot read the imports of ${file}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${lines}")
  set(names "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^.* " "" name "${line}")
    list(APPEND names "${name}")
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# elf_dynamic_section(FILE OBJDUMP OUT): FILE's dynamic section as objdump -p prints it (its
# NEEDED, RUNPATH and RPATH lines among them).
function(elf_dynamic_section file objdump out)
  execute_process(COMMAND ${objdump} -p ${file} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
  if(NOT status EQUAL 0 OR NOT headers MATCHES "NEEDED")
    message(FATAL_ERROR "cannot read the dynamic section of ${file}")
  endif()
  set(${out} "${headers}" PARENT_SCOPE)
endfunction()
