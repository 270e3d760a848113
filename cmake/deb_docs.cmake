# CPack pre-build script of each .deb (zelvar, zelvar-plasma): compresses the manual pages
# and adds the Debian changelog to the staged package tree, the way Debian's own tools would
# (gzip -9n: no name, no time stamp). CPACK_ZELVAR_DOC_NAME names the package's folder under
# share/doc (zelvar where unset).
if(NOT CPACK_ZELVAR_DOC_NAME)
  set(CPACK_ZELVAR_DOC_NAME zelvar)
endif()
file(GLOB_RECURSE staged_doc_dirs LIST_DIRECTORIES true
     "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/${CPACK_ZELVAR_DOC_NAME}")
list(FILTER staged_doc_dirs INCLUDE REGEX "/share/doc/${CPACK_ZELVAR_DOC_NAME}$")
if(NOT staged_doc_dirs)
  message(FATAL_ERROR "no share/doc/${CPACK_ZELVAR_DOC_NAME} under ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(doc_dir ${staged_doc_dirs})
  file(COPY_FILE ${CPACK_ZELVAR_CHANGELOG} ${doc_dir}/changelog)
  execute_process(COMMAND gzip -9nf ${doc_dir}/changelog COMMAND_ERROR_IS_FATAL ANY)
endforeach()

file(GLOB_RECURSE man_pages "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*.[1-9]")
foreach(page ${man_pages})
  execute_process(COMMAND gzip -9nf ${page} COMMAND_ERROR_IS_FATAL ANY)
endforeach()
