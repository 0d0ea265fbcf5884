# Installs puppeteer-core when node_modules is missing, then publishes the
# sites the browser test opens with the real vakedit: the demo adventure
# (from a copy, so the shipped one stays untouched) and the hostile door.
if(NOT EXISTS ${WEB_DIR}/node_modules/puppeteer-core)
  execute_process(COMMAND ${NPM} ci --no-audit --no-fund WORKING_DIRECTORY ${WEB_DIR}
                  RESULT_VARIABLE installed)
  if(NOT installed EQUAL 0)
    message(FATAL_ERROR "npm ci failed in ${WEB_DIR}")
  endif()
endif()
file(REMOVE_RECURSE ${SITES})
file(MAKE_DIRECTORY ${SITES})
file(COPY ${DEMO}/ DESTINATION ${SITES}/demo-door)
execute_process(COMMAND ${HOSTILE_DOOR} ${SITES}/hostile-door RESULT_VARIABLE written)
if(NOT written EQUAL 0)
  message(FATAL_ERROR "writing the hostile door failed")
endif()
foreach(site demo hostile)
  execute_process(COMMAND ${VAKEDIT} -C ${SITES}/${site}-door publish ${SITES}/${site}-site
                  RESULT_VARIABLE published)
  if(NOT published EQUAL 0)
    message(FATAL_ERROR "vakedit publish of the ${site} door failed with ${published}")
  endif()
endforeach()
