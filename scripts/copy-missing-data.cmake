# Puts the program folder's shipped files beside the binary, only where they
# are missing: a build never overwrites the settings ("varnelo3.ini"), the
# launcher's state ("varnelo3.stt") or an adventure folder that the program has
# written. A shipped file that changed in the repository replaces the build's
# copy only after that copy is removed (or the build folder is made afresh).
#
#   cmake -DSOURCE=<data folder> -DDEST=<build folder> -P copy-missing-data.cmake
if(NOT DEFINED SOURCE OR NOT DEFINED DEST)
  message(FATAL_ERROR "copy-missing-data: SOURCE and DEST must be set")
endif()
file(GLOB_RECURSE shipped RELATIVE "${SOURCE}" LIST_DIRECTORIES false "${SOURCE}/*")
foreach(name IN LISTS shipped)
  set(target "${DEST}/${name}")
  if(NOT EXISTS "${target}" AND NOT IS_SYMLINK "${target}")
    get_filename_component(folder "${target}" DIRECTORY)
    file(MAKE_DIRECTORY "${folder}")
    file(COPY_FILE "${SOURCE}/${name}" "${target}")
  endif()
endforeach()
