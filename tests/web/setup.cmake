# Installs puppeteer-core when node_modules is missing, then publishes the
# sites the browser test opens.
if(NOT EXISTS ${WEB_DIR}/node_modules/puppeteer-core)
  execute_process(COMMAND ${NPM} ci --no-audit --no-fund WORKING_DIRECTORY ${WEB_DIR}
                  RESULT_VARIABLE installed)
  if(NOT installed EQUAL 0)
    message(FATAL_ERROR "npm ci failed in ${WEB_DIR}")
  endif()
endif()
execute_process(COMMAND ${SITES_TOOL} ${DEMO} ${SITES} RESULT_VARIABLE published)
if(NOT published EQUAL 0)
  message(FATAL_ERROR "publishing the test sites failed")
endif()
